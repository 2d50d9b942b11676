/*
 * Shows the kitchen options and a list of subdivisions whose ticks are registry values, named
 * after the subdivision and, while the personal box is ticked, after the employee too. Toggling
 * that box refills the list from the other set of values and copies no ticks between them. The
 * option boxes are loaded before the list, as its names depend on one of them, and a click on a
 * line is written back at once.
 */
#include "core/mainwin/settings/SettingsCookPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/mainwin/settings/SettingsQueries.h"

#include <QCheckBox>
#include <QListWidget>
#include <QVBoxLayout>

TSettingsCookPage::TSettingsCookPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_cook");
    auto *layout = new QVBoxLayout(this);
    chk_cook_ready = add_registry_box(layout, "chk_cook_ready", "Информация о готовности блюд", "cook_ready");
    chk_more_data_in_of = add_registry_box(
        layout, "chk_more_data_in_of",
        "Расширенные данные по блюдам в интерфейсе официанта (с интерфейсом \"Повар\")", "more_data_in_of");
    optionBoxes << add_option_box(layout, "chk_status_in_cook", "Использовать статусы приготовления", "statusInCook")
                << add_option_box(layout, "chk_show_closed_orders", "Отображать заказы только из \"Режима продаж\"",
                                  "showClosedOrdersInCook");
    chk_personal_divs = add_option_box(layout, "chk_personal_divs",
                                       "Персональные настройки подразделений для каждого повара", "personalDivs");
    chk_update_list_cook = add_option_box(layout, "chk_update_list_cook", "Авто обновление списка ", "updateListCook");
    optionBoxes << chk_personal_divs << chk_update_list_cook
                << add_option_box(layout, "chk_color_check", "Цветовая градация", "colorCheck");
    // Connected after the box's own handler, so the option is stored before the list is refilled.
    connect(chk_personal_divs, &QCheckBox::toggled, this, &TSettingsCookPage::fill_subdivisions);
    chk_div = new QListWidget;
    chk_div->setObjectName("chk_div");
    layout->addWidget(chk_div, 1);
    connect(chk_div, &QListWidget::itemClicked, this, &TSettingsCookPage::chk_divClick);
}

void TSettingsCookPage::load_registry_boxes()
{
    load_box(chk_cook_ready, registry_ticked("cook_ready"));
    load_box(chk_more_data_in_of, registry_ticked("more_data_in_of"));
}

void TSettingsCookPage::load_options()
{
    try {
        // Anything but "0" or "1", a missing option included, becomes "1" first, so this box
        // starts ticked; option_ticked alone would show it cleared.
        const QString stored = DM_BASE->get_option("updateListCook", QString(), DM_BASE->dbConnect());
        if (stored != QLatin1String("0") && stored != QLatin1String("1"))
            DM_BASE->store_option("updateListCook", "1", DM_BASE->dbConnect());
    } catch (const std::exception &error) {
        report_error("Не удалось сохранить настройку updateListCook: ", error);
    }
    for (QCheckBox *box : optionBoxes)
        load_box(box, option_ticked(box->property("option").toString()));
    // Needed even though the personal box may have filled the list already: if loading leaves that
    // box unchanged, no signal comes.
    fill_subdivisions();
}

QString TSettingsCookPage::division_setting(int id) const
{
    // Subdivision 7 gives "cook_division_7", or "cook_division_7_12" for employee 12 while the
    // personal box is ticked.
    QString name = "cook_division_" + QString::number(id);
    if (chk_personal_divs->isChecked())
        name += "_" + QString::number(current_emp_id);
    return name;
}

void TSettingsCookPage::fill_subdivisions()
{
    chk_div->clear();
    try {
        for (const auto &[id, name] : subdivisions()) {
            auto *line = new QListWidgetItem(name, chk_div);
            // Without the user-checkable flag the view leaves the tick alone, so chk_divClick
            // flips it exactly once for a click on the line.
            line->setFlags(Qt::ItemIsEnabled);
            const bool ticked = get_registry_value(division_setting(id), "0") == QString::number(id);
            line->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const std::exception &error) {
        report_error("Не удалось прочитать подразделения: ", error);
    }
}

void TSettingsCookPage::chk_divClick(QListWidgetItem *item)
{
    const bool ticked = item->checkState() != Qt::Checked;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    try {
        const int id = subdivision_id(item->text());
        // A tick on subdivision 7 is stored as "7" and a cleared one as "0", the form
        // fill_subdivisions compares with; id 0 writes nothing.
        if (id != 0)
            set_registry_value(division_setting(id), ticked ? QString::number(id) : QStringLiteral("0"));
    } catch (const std::exception &) {
        // A line whose subdivision is gone keeps only its tick.
    }
}
