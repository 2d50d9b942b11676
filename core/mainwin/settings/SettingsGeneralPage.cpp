/*
 * Builds the tab from a table of boxes: each row becomes a check box tied to a registry setting,
 * and some rows also carry a function that updates a variable of the running program. The boxes
 * are collected in registryBoxes, and load() later walks that list to set them from the stored
 * values. The language list and the self-diagnostics grid stand apart from the table. The language
 * is written to the registry and the running copy when the user picks it, and the grid is filled
 * only when its button is pressed.
 */
#include "core/mainwin/settings/SettingsGeneralPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/mainwin/U_MAIN.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/SelfDiagnostics.h"
#include "core/point/U_CONFIG.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One row of the table from which the constructor makes a check box.
struct TGeneralBox
{
    const char *name;
    const char *caption;
    const char *setting;
    // Nullptr where no variable of the running program has to follow the box.
    TBoxEffect effect;
    bool dataEntry;   // in the group "Ввод данных"
    bool hidden;      // kept for its stored value, never shown
};

// The order must match the ratings array in btn_self_testClick. The length of this list drives the
// loop there, so a name added without its rating would read past the array.
const QStringList self_test_rows = {"Свободное место", "Производительность MySQL", "Скорость обмена по сети"};
// The position is the rating: 0, 1 or 2.
const QStringList rating_names = {"Плохо", "Хорошо", "Отлично"};

}

TSettingsGeneralPage::TSettingsGeneralPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_general");
    auto *layout = new QVBoxLayout(this);
    auto *entryGroup = new QGroupBox("Ввод данных");
    auto *entryLayout = new QVBoxLayout(entryGroup);
    // Belongs to no widget until addLayout below joins it to the page, which then also owns the
    // boxes in it.
    auto *hiddenLayout = new QVBoxLayout;

    const TGeneralBox boxes[] = {
        {"chk_request_list_message", "Уведомление о заявке на доставку", "RequestListMessage",
         [](bool on) { request_list_message = on; }, false, false},
        {"chk_dont_close_waiter_form", "Не закрывать форму официанта при нажатии на кнопку \"Печать\", \"Оплата\"",
         "dont_close_waiter_form", nullptr, false, false},
        {"chk_doc_request", "Заявка на склад (кнопка в режиме продаж)", "doc_request", nullptr, false, false},
        {"chk_round_sale", "Округлять суммы чека", "round_sale", [](bool on) { round_sale = on ? 1 : 0; }, false,
         false},
        {"chk_search_client_by_bc", "Поле \"штрихкод\" для поиска клиентов", "search_client_by_bc", nullptr, false,
         false},
        {"chk_show_client_in_def", "Отображать клиентов только в папке по умолчанию", "show_client_in_def", nullptr,
         false, false},
        {"chk_few_orders", "Отложенные счета", "few_orders", [](bool on) { few_orders = on ? 1 : 0; }, false, false},
        {"chk_windowed", "Оконный режим программы", "windowed", nullptr, false, false},
        {"chk_format_sale", "Форматировать числовые значения", "format_sale",
         [](bool on) { format_sale = on ? 1 : 0; }, false, false},
        {"chk_off_comp", "Выключать компьютер", "offComp", [](bool on) { switch_off_after_exit = on; }, false,
         false},
        {"chk_auto_run", "Автозапуск программы", "auto_run", nullptr, false, false},
        {"chk_search_in_global", "Предлагать поиск по глобальной БД товаров", "search_in_global",
         [](bool on) { search_in_global = on; }, false, false},
        {"chk_master_print_order", "Кассир оплачивает чек салона красоты", "master_print_order", nullptr, true,
         false},
        {"chk_manual_note", "Вводить примечание к блюду вручную", "manual_note", nullptr, true, false},
        {"chk_changes", "changes", "changes", nullptr, false, true},
        {"chk_chat", "chat", "chat", [](bool on) { use_chat = on; }, false, true},
        {"chk_frac_count", "frac_count", "frac_count", nullptr, false, true},
        {"chk_no_on_top", "no_on_top", "no_on_top", nullptr, false, true},
        {"chk_email_bot", "email_bot", "email_bot", nullptr, false, true},
    };
    for (const TGeneralBox &box : boxes) {
        // Hidden wins over the data-entry mark: chk_chat goes to hiddenLayout, chk_manual_note to
        // the group, chk_windowed straight to the page.
        QBoxLayout *target = box.hidden ? hiddenLayout : box.dataEntry ? entryLayout : layout;
        QCheckBox *control = add_registry_box(target, box.name, box.caption, box.setting, box.effect);
        // An explicit hide is needed because showing the page would otherwise show its children
        // too.
        control->setVisible(!box.hidden);
        registryBoxes << control;
    }
    layout->addWidget(entryGroup);
    layout->addLayout(hiddenLayout);

    auto *langRow = new QHBoxLayout;
    langRow->addWidget(new QLabel("Выбор языка"));
    cb_lang = new QComboBox;
    cb_lang->setObjectName("cb_lang");
    cb_lang->addItems({"Русский", "English"});
    langRow->addWidget(cb_lang, 1);
    layout->addLayout(langRow);
    // The activated signal comes only from a user's choice, so setCurrentIndex in load() doesn't
    // write the language back to the registry.
    connect(cb_lang, &QComboBox::activated, this, &TSettingsGeneralPage::cb_langCloseUp);

    connect(add_button(layout, "btn_self_test", "Выполнить самодиагностику"), &QPushButton::clicked, this,
            &TSettingsGeneralPage::btn_self_testClick);
    grid_self_test = new QTableWidget(self_test_rows.size(), 1);
    grid_self_test->setObjectName("grid_self_test");
    grid_self_test->setVerticalHeaderLabels(self_test_rows);
    grid_self_test->setHorizontalHeaderLabels({"Оценка"});
    grid_self_test->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_self_test->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_self_test);
    layout->addStretch();
}

// Each box carries its registry name in the "setting" property, so the list alone is enough to
// load them, in table order.
void TSettingsGeneralPage::load()
{
    for (QCheckBox *box : registryBoxes)
        load_box(box, registry_ticked(box->property("setting").toString()));
    // A missing or empty value is stored as "0"; a value already there is kept.
    if (get_registry_value("pay_form_size", QString()).isEmpty())
        set_registry_value("pay_form_size", "0");
    // Only 1 selects English. Another number, such as 2, shows Russian, and the stored value isn't
    // corrected.
    cb_lang->setCurrentIndex(registry_int("default_lang", 0) == 1 ? 1 : 0);
}

// The item's position is the stored language, 0 for Russian and 1 for English, so reordering the
// items would change the meaning of values already saved.
void TSettingsGeneralPage::cb_langCloseUp(int index)
{
    set_registry_value("default_lang", QString::number(index));
    default_lang = index;
}

// All three ratings are taken before a row is written, so an exception in a test leaves the grid
// as it was.
void TSettingsGeneralPage::btn_self_testClick()
{
    // Override cursors are stacked, so this one needs its own restore. Catching the exception
    // below lets the restore run after a failed test too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // With no main window the disk row gets 0, the worst rating.
        const int ratings[] = {FM_MAIN ? FM_MAIN->check_disk_space() : 0, test_database_speed(), test_internet_speed()};
        for (int row = 0; row < self_test_rows.size(); ++row) {
            // Clamped to the indexes of rating_names: a result of 5 becomes 2, and -1 becomes 0.
            const int rating = qBound(0, ratings[row], 2);
            auto *item = new QTableWidgetItem(rating_names.at(rating));
            // The number is kept beside the text, so the rating can be read without comparing
            // captions.
            item->setData(Qt::UserRole, rating);
            item->setForeground(rating == 0 ? Qt::red : Qt::black);
            grid_self_test->setItem(row, 0, item);
        }
    } catch (const std::exception &error) {
        report_error("Ошибка самодиагностики: ", error);
    }
    QApplication::restoreOverrideCursor();
}
