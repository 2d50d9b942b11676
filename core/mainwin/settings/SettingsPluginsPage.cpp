/*
 * Makes a row for each plug-in with a box and, for some, a connection test that appears while the
 * box is ticked. load() sets the boxes from the program's plug-in flags and from which_fr_use, the
 * fiscal-register kind. The print-driver box is the one the user can change, and its toggled
 * signal stores the kind and tells listeners through printDriverChosen. The tests call slots
 * supplied elsewhere, and a test button is enabled only if its slot was set when the page was
 * built.
 */
#include "core/mainwin/settings/SettingsPluginsPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kindSetting = QStringLiteral("which_fr_use");
// These two values of which_fr_use stand for a plug-in, and load() ticks the box that matches.
constexpr int printDriverKind = 100;
constexpr int webKassaKind = 99;

// Gives the host alone for the caption: a scheme or a path is dropped, and a text in which no host
// is found is shown unchanged.
QString service_host()
{
    const QUrl address = QUrl::fromUserInput(web_kassa_domen);
    return address.host().isEmpty() ? web_kassa_domen : address.host();
}

// A change emits toggled, which shows or hides the row's test button and, for the print-driver
// box, also stores the kind.
void show_box(QCheckBox *box, bool ticked)
{
    if (box->isChecked() != ticked)
        box->setChecked(ticked);
}

}

TSettingsPluginsPage::TSettingsPluginsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_plugins");
    // Must come before the first add_row(), which finds this layout through layout(). The page
    // owns it.
    new QVBoxLayout(this);
    chk_loyalty = add_row("chk_loyalty", "Использовать системы лояльности", false, nullptr, nullptr, false);
    // The slot is looked at once, here: if it is set later, the button stays disabled.
    chk_print_driver = add_row("chk_print_driver", "Использовать драйвер печати", true, &btn_print_driver_test,
                               [this] { btn_print_driver_testClick(); }, bool(print_driver_settings_slot));
    chk_web_kassa = add_row("chk_web_kassa", "Использовать WebKassa (" + service_host() + ")", false,
                            &btn_web_kassa_test, [this] { btn_web_kassa_testClick(); }, bool(web_kassa_login_slot));
    chk_sposterminal = add_row("chk_sposterminal", "Использовать Smart POS Terminal", false, nullptr, nullptr, false);
    chk_senim = add_row("chk_senim", "Использовать Senim", false, &btn_senim_test, [this] { btn_senim_testClick(); },
                        bool(senim_login_slot));
    static_cast<QVBoxLayout *>(layout())->addStretch();
    connect(chk_print_driver, &QCheckBox::toggled, this,
            [this](bool ticked) { run_guarded([this, ticked] { print_driver_box_changed(ticked); }); });
}

// The new button is handed back through the test argument; nullptr there makes a row without one.
// The available argument decides whether the button can be pressed, not whether it is seen.
QCheckBox *TSettingsPluginsPage::add_row(const char *name, const QString &caption, bool enabled, QPushButton **test,
                                         const std::function<void()> &run_test, bool available)
{
    auto *row = new QHBoxLayout;
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setEnabled(enabled);
    row->addWidget(box, 1);
    // The button's object name comes from the box's: chk_senim gives btn_senim_test.
    if (test) {
        *test = new QPushButton("Тест подключения");
        (*test)->setObjectName(QByteArray(name).replace("chk_", "btn_").append("_test"));
        (*test)->setEnabled(available);
        (*test)->hide();
        row->addWidget(*test);
        QPushButton *button = *test;
        // The lambda keeps its own copy of run_test, because the argument is gone when the
        // constructor's call ends.
        connect(button, &QPushButton::clicked, this, [run_test] { run_guarded(run_test); });
        // The box starts clear and the button hidden, so following toggled keeps the two in step.
        connect(box, &QCheckBox::toggled, button, &QPushButton::setVisible);
    }
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    return box;
}

void TSettingsPluginsPage::load()
{
    show_box(chk_loyalty, loyalty_plg);
    show_box(chk_sposterminal, sposterminal_plg);
    show_box(chk_senim, senim_plg);
    show_box(chk_web_kassa, webkassa_plg);
    // Ticking the box here runs print_driver_box_changed() as a click would, so the kind is stored
    // and printDriverChosen is emitted during loading. Other kinds leave this box as it is.
    if (which_fr_use == printDriverKind)
        show_box(chk_print_driver, true);
    else if (which_fr_use == webKassaKind) {
        // The WebKassa box has no handler that stores the kind, so it is written here. Kind 99
        // ticks the box even when webkassa_plg has just cleared it.
        set_registry_value(kindSetting, QString::number(webKassaKind));
        show_box(chk_web_kassa, true);
    }
}

// Ticked gives kind 100, cleared gives kind 0.
void TSettingsPluginsPage::print_driver_box_changed(bool ticked)
{
    const int kind = ticked ? printDriverKind : 0;
    set_registry_value(kindSetting, QString::number(kind));
    emit printDriverChosen(ticked);
    // Set after the signal, so a directly connected listener still finds the previous kind here,
    // and a value it writes to which_fr_use is replaced.
    which_fr_use = kind;
}

void TSettingsPluginsPage::btn_print_driver_testClick()
{
    const QStringList result = print_driver_settings_slot();
    // The answer is a status and a text; a shorter list has nothing to show.
    if (result.size() < 2)
        return;
    if (result[0] == "Error")
        show_message("Ошибка!\r\n" + result[1], QString(), false, 0, 0);
    else
        show_message(result[1], QString(), false, 0, 1);
}

void TSettingsPluginsPage::btn_senim_testClick()
{
    senim_login_slot();
}

void TSettingsPluginsPage::btn_web_kassa_testClick()
{
    const TKassaRegisterTexts texts = web_kassa_login_slot();
    // A cancelled or failed dialog leaves every text empty: the stored register data stay as they were.
    const QList<QPair<QString, QString>> options = {{"web_kassa_factory_number", texts.factory_number},
                                                    {"web_kassa_ink", texts.ink},
                                                    {"web_kassa_rnk", texts.rnk},
                                                    {"web_kassa_domen", texts.domain},
                                                    {"web_kassa_bin", texts.bin}};
    // One filled text is enough for all five to be stored, the empty ones included.
    if (std::all_of(options.begin(), options.end(), [](const auto &option) { return option.second.isEmpty(); }))
        return;
    for (const auto &[option, value] : options)
        DM_BASE->set_option(option, value, DM_BASE->dbConnect());
}
