/*
 * Builds two address fields, a message field and a read-only answer memo, and ties the two buttons
 * to their handlers. The address lives in the registry between runs and in cash_control_ip and
 * cash_control_port during one: load() fills the fields from the registry, while saving writes
 * both places.
 */
#include "core/mainwin/settings/SettingsVideoPage.h"

#include "core/base/RegistrySettings.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/point/U_CONFIG.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *add_field(QFormLayout *form, const char *name, const QString &label)
{
    // Created without a parent: the page becomes its owner once the form layout joins the page's
    // layout.
    auto *field = new QLineEdit;
    field->setObjectName(name);
    form->addRow(label, field);
    return field;
}

}

TSettingsVideoPage::TSettingsVideoPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_video");
    auto *layout = new QVBoxLayout(this);
    auto *address = new QFormLayout;
    edt_cash_control_ip = add_field(address, "edt_cash_control_ip", "IP Адрес:");
    edt_cash_control_port = add_field(address, "edt_cash_control_port", "Порт:");
    layout->addLayout(address);
    connect(add_button(layout, "btn_save_video", "Сохранить"), &QPushButton::clicked, this,
            &TSettingsVideoPage::btn_save_videoClick);
    auto *console = new QFormLayout;
    edt_video_message = add_field(console, "edt_video_message", "Сообщение:");
    layout->addLayout(console);
    connect(add_button(layout, "btn_send_video", "Отправить"), &QPushButton::clicked, this,
            &TSettingsVideoPage::btn_send_videoClick);
    mem_video_answer = new QPlainTextEdit;
    mem_video_answer->setObjectName("mem_video_answer");
    mem_video_answer->setReadOnly(true);
    layout->addWidget(mem_video_answer, 1);
}

void TSettingsVideoPage::load()
{
    edt_cash_control_ip->setText(get_registry_value("cash_control_ip", QString()));
    edt_cash_control_port->setText(get_registry_value("cash_control_port", QString()));
}

// Both copies are written, so that the new address outlives this run and is also in the variables
// at once. The port stays text throughout and is not converted here.
void TSettingsVideoPage::btn_save_videoClick()
{
    set_registry_value("cash_control_ip", edt_cash_control_ip->text());
    set_registry_value("cash_control_port", edt_cash_control_port->text());
    cash_control_ip = edt_cash_control_ip->text();
    cash_control_port = edt_cash_control_port->text();
    mem_video_answer->appendPlainText("Настройки сохранены...");
}

// Only the message is passed, so an address typed above but not yet saved plays no part in the
// call.
void TSettingsVideoPage::btn_send_videoClick()
{
    mem_video_answer->appendPlainText(send_to_cash_control(edt_video_message->text()));
}
