/*
 * Offers five fiscal register kinds, numbered 0 to 4 by their button ids, and keeps the choice in
 * the registry, in which_fr_use and, when use_FR is 1, in a driver object made for it. A newly
 * checked button, whether clicked or set by page_shown, leads through the group's signal to
 * kind_changed. Driver objects are shared with the print-queue thread and are swapped under their
 * register's lock. load fills the check boxes and the rate index, while the kind is left to
 * page_shown, which acts only once.
 */
#include "core/mainwin/settings/SettingsFiscalPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "platform/DeviceDrivers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kindSetting = QStringLiteral("which_fr_use");
const QString driverFailure = QStringLiteral("Не удалось загрузить драйвер Штрих-Light-ФР-К");

// A driver object is replaced only while its register is held, so the print-queue thread never prints through a
// freed one.
template <typename Driver>
void replace_driver(std::unique_ptr<Driver> &held, std::unique_ptr<Driver> made, const QString &driver)
{
    // The move destroys the old driver while the lock is still held. The new one was built before
    // this call, so a creation that throws leaves the held driver in place.
    QMutexLocker locked(&DeviceDrivers::registerLock(driver));
    held = std::move(made);
}

void make_drv_fr()
{
    replace_driver(drv_fr, DeviceDrivers::createDrvFR(), DeviceDrivers::drvFR);
}

void make_drv_atol()
{
    replace_driver(drv_atol, DeviceDrivers::createFprnM45(), DeviceDrivers::fprnM45);
}

// The COM-port register's object, made and probed once; the probe's answer is not shown.
void make_port_driver_once()
{
    if (fr_port_driver)
        return;
    // Kept local until initialise() returns: if that throws, fr_port_driver stays null and the
    // next call tries again.
    std::unique_ptr<Istix_1c> made = DeviceDrivers::createStix1c();
    made->initialise();
    replace_driver(fr_port_driver, std::move(made), DeviceDrivers::stix1c);
    if (getFR_PORTstatus_slot)
        getFR_PORTstatus_slot();
}

// A masked field of a protected registry value with its "Сохранить": the value is never shown back.
QWidget *secret_field(const char *name, const QString &label, const QString &setting)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(label));
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    layout->addWidget(field, 1);
    QPushButton *save = add_button(layout, QByteArray(name).append("_save").constData(), "Сохранить");
    QObject::connect(save, &QPushButton::clicked, row, [field, setting] {
        set_registry_value(setting, field->text());
        field->clear();
    });
    return row;
}

}

TSettingsFiscalPage::TSettingsFiscalPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_fiscal");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(build_kinds());
    btn_test_driver = add_button(layout, "btn_test_driver", "Тест драйвера");
    connect(btn_test_driver, &QPushButton::clicked, this,
            [this] { run_guarded([this] { btn_test_driverClick(); }); });
    add_registry_box(layout, "chk_tax_shtrih", "НДС включен на ШТРИХ ФР", "tax_shtrih");
    add_registry_box(layout, "chk_micro_f", "Использовать Микро-Ф, без печати содержания", "micro-F",
                     [](bool ticked) { use_micro_f = ticked ? 1 : 0; });
    add_registry_box(layout, "chk_elvis_div_sum", "ЭЛВИС МИКРО - делить сумму чека на 100", "elvis_div_sum");
    add_registry_box(layout, "chk_open_money_box", "Открывать денежный ящик", "open_money_box");
    layout->addWidget(build_atol());
    layout->addWidget(build_ikkm());
    layout->addWidget(build_port());
    layout->addStretch();
}

QWidget *TSettingsFiscalPage::build_kinds()
{
    auto *group = new QGroupBox("Тип ФР");
    group->setObjectName("gb_fr_kind");
    auto *layout = new QVBoxLayout(group);
    rg_fr_kind = new QButtonGroup(group);
    rg_fr_kind->setObjectName("rg_fr_kind");
    const QStringList captions = {"ШТРИХ-Light", "ПОРТ ФР-300", "АТОЛ", "ЭЛВИС-МИКРО-Ф", "iKKM"};
    // The position in this list becomes the button id, part of the object name and the number
    // stored in the registry, so "АТОЛ" is kind 2 in every switch here. Reordering the captions
    // would change the meaning of values already stored.
    for (int kind = 0; kind < captions.size(); ++kind) {
        auto *item = new QRadioButton(captions[kind]);
        item->setObjectName("rb_fr_kind_" + QString::number(kind));
        rg_fr_kind->addButton(item, kind);
        layout->addWidget(item);
    }
    connect(rg_fr_kind, &QButtonGroup::idToggled, this, [this](int kind, bool checked) {
        // Going from kind 0 to 2 signals twice, once for 0 unchecked and once for 2 checked; only
        // the second may start a kind.
        if (checked)
            run_guarded([this, kind] { kind_changed(kind); });
    });
    return group;
}

QWidget *TSettingsFiscalPage::build_atol()
{
    pnl_atol = new QWidget;
    pnl_atol->setObjectName("pnl_atol");
    pnl_atol->hide();
    auto *layout = new QVBoxLayout(pnl_atol);
    layout->setContentsMargins(0, 0, 0, 0);
    // The effect uses pnl_atol_nds, which is assigned just below; this works because the handler
    // waits for a toggle and none comes while the panel is being built.
    chk_enbl_atol_nds = add_registry_box(layout, "chk_enbl_atol_nds", "Атол с налогами через секции ", "enbl_atol_nds",
                                         [this](bool ticked) { pnl_atol_nds->setVisible(ticked); });
    pnl_atol_nds = new QWidget;
    pnl_atol_nds->setObjectName("pnl_atol_nds");
    pnl_atol_nds->hide();
    auto *index = new QHBoxLayout(pnl_atol_nds);
    index->addWidget(new QLabel("Индекс ставки НДС для АТОЛ"));
    edt_indx_nds = new QLineEdit;
    edt_indx_nds->setObjectName("edt_indx_nds");
    index->addWidget(edt_indx_nds);
    connect(add_button(index, "btn_save_indx_nds", "Сохранить"), &QPushButton::clicked, this,
            &TSettingsFiscalPage::btn_save_indx_ndsClick);
    layout->addWidget(pnl_atol_nds);
    connect(add_button(layout, "btn_cancel_check", "Аннулировать чек"), &QPushButton::clicked, this,
            [this] { run_guarded([this] { btn_cancel_checkClick(); }); });
    layout->addWidget(secret_field("edt_atol_mode_password", "Пароль режима АТОЛ:", "atol_mode_password"));
    layout->addWidget(secret_field("edt_atol_x_password", "Пароль X-отчёта АТОЛ:", "atol_x_password"));
    return pnl_atol;
}

QWidget *TSettingsFiscalPage::build_ikkm()
{
    pnl_ikkm = new QWidget;
    pnl_ikkm->setObjectName("pnl_ikkm");
    pnl_ikkm->hide();
    auto *layout = new QGridLayout(pnl_ikkm);
    layout->addWidget(new QLabel("IP адрес iKKM:"), 0, 0);
    edt_ikkm_ip = new QLineEdit;
    edt_ikkm_ip->setObjectName("edt_ikkm_ip");
    layout->addWidget(edt_ikkm_ip, 0, 1);
    layout->addWidget(new QLabel("API-ключ:"), 1, 0);
    edt_ikkm_key = new QLineEdit;
    edt_ikkm_key->setObjectName("edt_ikkm_key");
    edt_ikkm_key->setEchoMode(QLineEdit::Password);
    layout->addWidget(edt_ikkm_key, 1, 1);
    btn_test_ikkm = new QPushButton("Тест iKKM");
    btn_test_ikkm->setObjectName("btn_test_ikkm");
    // btn_test_ikkmClick calls both slots without checking them, so the button is enabled only if
    // both are set when the page is built.
    btn_test_ikkm->setEnabled(getFR_iKKMstatus_slot && getIKKMErr_slot);
    layout->addWidget(btn_test_ikkm, 2, 0, 1, 2);
    connect(btn_test_ikkm, &QPushButton::clicked, this, [this] { run_guarded([this] { btn_test_ikkmClick(); }); });
    return pnl_ikkm;
}

QWidget *TSettingsFiscalPage::build_port()
{
    return secret_field("edt_fr_port_access_code", "Код доступа ПОРТ ФР-300:", "fr_port_access_code");
}

void TSettingsFiscalPage::load()
{
    // Reaches boxes at any depth, those in hidden panels too. It relies on each of them carrying
    // "setting", so a check box added here by other means than add_registry_box would be read
    // under an empty name.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        load_box(box, registry_ticked(box->property("setting").toString()));
    const QString index = get_registry_value("edt_indx_nds", QString());
    edt_indx_nds->setText(index.isEmpty() ? QStringLiteral("0") : index);
}

void TSettingsFiscalPage::page_shown()
{
    if (shown_once)
        return;
    // Set before the work, so showing the page again neither makes the driver anew nor overrides a
    // kind chosen since.
    shown_once = true;
    which_fr_use = number_or(get_registry_value(kindSetting, QString()), 0);
    // A missing or non-numeric value has become 0 by now; a number such as 7 stays in which_fr_use
    // but selects no button.
    if (which_fr_use < 0 || which_fr_use > 4)
        return;
    choose_kind(which_fr_use);
    // kind_changed opens this panel only when use_FR is 1, so for its other values the panel has
    // to be opened here.
    if (which_fr_use == 4)
        show_ikkm_panel();
}

// Only the buttons change: the registry value, which_fr_use and the panels stay as they are.
// Choosing the former kind again then counts as a change and runs kind_changed in full.
void TSettingsFiscalPage::clear_kind()
{
    // Exclusive buttons cannot all be cleared: exclusivity is off for that moment, and no handler runs.
    const QSignalBlocker quiet(rg_fr_kind);
    rg_fr_kind->setExclusive(false);
    for (QAbstractButton *item : rg_fr_kind->buttons()) {
        const QSignalBlocker itemQuiet(item);
        item->setChecked(false);
    }
    rg_fr_kind->setExclusive(true);
}

void TSettingsFiscalPage::choose_kind(int kind)
{
    if (QAbstractButton *item = rg_fr_kind->button(kind))
        item->setChecked(true);
}

void TSettingsFiscalPage::set_atol_panel_visible(bool visible)
{
    pnl_atol->setVisible(visible);
}

void TSettingsFiscalPage::kind_changed(int kind)
{
    // The test button and the iKKM panel are reset first, because create_kind_driver reverses both
    // for kind 4.
    btn_test_driver->show();
    pnl_ikkm->hide();
    // Has to precede the driver's creation, which takes its kind from this stored value.
    set_registry_value(kindSetting, QString::number(kind));
    which_fr_use = kind;
    pnl_atol->setVisible(kind == 2);
    if (use_FR == 1)
        create_kind_driver(number_or(get_registry_value(kindSetting, QString()), 0));
}

void TSettingsFiscalPage::create_kind_driver(int kind)
{
    try {
        switch (kind) {
        case 0:
            make_drv_fr();
            break;
        case 1:
            make_port_driver_once();
            break;
        case 2:
        case 3:
            make_drv_atol();
            break;
        case 4:
            show_ikkm_panel();
            break;
        default:
            break;
        }
    } catch (const std::exception &error) {
        show_message(driverFailure + " " + error_text(error));
        write_screen_log(driverFailure + ", AddIn.DrvFR! " + error_text(error));
    }
}

void TSettingsFiscalPage::show_ikkm_panel()
{
    btn_test_driver->hide();
    pnl_ikkm->show();
    // Read anew at each opening, so an address or key typed but not confirmed by a successful test
    // gives way to the stored one.
    edt_ikkm_ip->setText(DM_BASE->get_option("iKKMip", QString(), DM_BASE->dbConnect()));
    edt_ikkm_key->setText(DM_BASE->get_option("iKKMapiKey", QString(), DM_BASE->dbConnect()));
}

void TSettingsFiscalPage::btn_test_driverClick()
{
    // Goes by the checked button, not by which_fr_use; with none checked the id is -1 and nothing
    // happens. Kinds 0, 2 and 3 get a new driver object for each test, while kind 1 keeps the one
    // it has.
    switch (rg_fr_kind->checkedId()) {
    case 0:
        make_drv_fr();
        drv_fr->ShowProperties();
        break;
    case 1:
        make_port_driver_once();
        if (show_port_fr_form_slot)
            show_port_fr_form_slot();
        break;
    case 2:
    case 3:
        make_drv_atol();
        drv_atol->ShowProperties();
        break;
    default:
        break;
    }
}

void TSettingsFiscalPage::btn_save_indx_ndsClick()
{
    if (edt_indx_nds->text().isEmpty())
        edt_indx_nds->setText("0");
    set_registry_value("edt_indx_nds", edt_indx_nds->text());
}

void TSettingsFiscalPage::btn_cancel_checkClick()
{
    // Done before the lock is taken, since make_drv_atol locks the same register itself and a
    // non-recursive mutex would wait for its own thread.
    if (!drv_atol)
        make_drv_atol();
    // Held across both calls, so no other holder of this lock can send a command between
    // connecting and cancelling.
    QMutexLocker locked(&DeviceDrivers::registerLock(DeviceDrivers::fprnM45));
    // The driver takes no command while it is not connected to the register.
    drv_atol->setDeviceEnabled(true);
    drv_atol->CancelCheck();
}

void TSettingsFiscalPage::btn_test_ikkmClick()
{
    const QString ip = edt_ikkm_ip->text();
    const QString key = edt_ikkm_key->text();
    if (ip.isEmpty()) {
        show_message("Введите ip адрес iKKM устройства!");
        return;
    }
    if (key.isEmpty()) {
        show_message("Введите api-ключ iKKM устройства!");
        return;
    }
    const QString reply = getFR_iKKMstatus_slot(ip, key);
    // Only the exact text "0" means success; any other reply is handed to getIKKMErr_slot for the
    // message to show.
    if (reply != "0") {
        show_message(getIKKMErr_slot(reply));
        return;
    }
    // Stored only after the successful reply, so a failed test leaves the former address and key
    // in the options.
    DM_BASE->set_option("iKKMip", ip, DM_BASE->dbConnect());
    DM_BASE->set_option("iKKMapiKey", key, DM_BASE->dbConnect());
    show_message("Подключение с iKKM успешно установлено!");
}
