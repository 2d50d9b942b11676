/*
 * Sets up and tests the relay board on a COM port. The port list comes from outside through
 * set_ports(), and saving tries to open the chosen port before its number goes to the registry.
 * The channel check works with that stored port, not with the one selected in the list. It turns
 * the relay on, waits with user input blocked, and turns it off again.
 */
#include "core/mainwin/settings/SettingsPosuaPage.h"

#include "core/base/RegistrySettings.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "platform/pwr8.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long the relay stays on during a check, in milliseconds.
constexpr int check_ms = 2000;
// The board's channels are 8-bit: channel n is relay n - 1.
constexpr int highest_channel = 256;

}

TSettingsPosuaPage::TSettingsPosuaPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_posua");
    auto *layout = new QVBoxLayout(this);
    chk_use_posua = add_registry_box(layout, "chk_use_posua", "Использовать POSUA устройство", "use_posua",
                                     [](bool) {
                                         // The number is read back from the registry, not taken
                                         // from the box's state, so the setting must be stored
                                         // before this runs.
                                         use_posua = number_or(get_registry_value("use_posua", QString()), 0);
                                         fetch_library(PWR8_LIBRARY_NAME);
                                     });
    auto *form = new QFormLayout;
    cb_posua_port = new QComboBox;
    cb_posua_port->setObjectName("cb_posua_port");
    form->addRow("COM порт:", cb_posua_port);
    layout->addLayout(form);
    connect(add_button(layout, "btn_save_posua", "Сохранить"), &QPushButton::clicked, this,
            &TSettingsPosuaPage::btn_save_posuaClick);
    auto *check = new QFormLayout;
    edt_channel = new QLineEdit;
    edt_channel->setObjectName("edt_channel");
    check->addRow("Канал", edt_channel);
    layout->addLayout(check);
    connect(add_button(layout, "btn_check_channel", "Проверить канал"), &QPushButton::clicked, this,
            &TSettingsPosuaPage::btn_check_channelClick);
    layout->addStretch();
}

// Restores the box only; the port list stays empty until set_ports() is called.
void TSettingsPosuaPage::load()
{
    load_box(chk_use_posua, registry_ticked("use_posua"));
}

// Replaces the whole list. The stored port isn't selected again, so the first port found becomes
// the current one.
void TSettingsPosuaPage::set_ports(const QList<int> &ports)
{
    cb_posua_port->clear();
    for (int port : ports)
        cb_posua_port->addItem(QString::number(port));
}

void TSettingsPosuaPage::btn_save_posuaClick()
{
    const int port = number_or(cb_posua_port->currentText(), 0);
    // A library error is told by the relay routine itself, before the failure.
    if (pwr8_command("openPortN", port, 0, false)) {
        // A port is stored only once it has opened, since the channel check relies on this value.
        set_registry_value("posua_port", QString::number(port));
        show_message("Подключение успешно установлено...");
    } else {
        // Overwrites a port that worked earlier, too.
        set_registry_value("posua_port", "0");
        show_message("Не удалось подключиться к устройству...");
    }
}

void TSettingsPosuaPage::btn_check_channelClick()
{
    const QString port = get_registry_value("posua_port", QString());
    if (port.isEmpty()) {
        show_message("Укажите COM порт!");
        return;
    }
    bool whole = false;
    // The flag turns false for an empty text, "3a" or "1.5", while " 12 " is accepted as 12
    // because the spaces are trimmed.
    const int channel = edt_channel->text().trimmed().toInt(&whole);
    if (!whole || channel < 1 || channel > highest_channel) {
        show_message("Неверный номер канала!");
        return;
    }
    // Channel 1 is relay 0 and channel 256 is relay 255. The range check has to come first: 257
    // would wrap to relay 0 and switch the light of channel 1.
    const quint8 relay = quint8(channel - 1);
    pwr8_command("openPortN", number_or(port, 0), 0, false);
    // A failed switch ends the check before the wait form is shown, so there is nothing to close.
    if (!pwr8_command("setPWRStateN", 0, relay, true))
        return;
    show_wait_form("Подождите идет проверка канала...");
    // Lets the wait form be drawn before the pause begins.
    QApplication::processEvents();
    // The light stays on for the technician to see; nothing typed meanwhile reaches the window.
    QEventLoop wait;
    // The timer is tied to the local loop and ends it after 2000 ms.
    QTimer::singleShot(check_ms, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    close_wait_form();
    // The relay ends switched off, whatever its state was before the check.
    pwr8_command("setPWRStateN", 0, relay, false);
}
