/*
 * Builds the settings page for the cloud connection and for account, database and program
 * maintenance, and acts on its controls. load fills the boxes and the proxy address from the
 * stored settings; a tick is written back at once, while the address is stored only by its button.
 * The connection boxes and the account and database-kind buttons first ask refuse_during_sync. The
 * maintenance itself lies in AccountMaintenance, where the account change, the database-kind
 * change and the update end the process.
 */
#include "core/mainwin/settings/SettingsAccountPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/settings/AccountMaintenance.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/touch/U_FM_MESSAGE.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// A replaceable function, so the way a file is opened can be exchanged without touching the page;
// it answers false when the desktop did not take the file.
std::function<bool(const QString &path)> open_with_desktop = [](const QString &path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

// True means refused: the user has been told to wait, and the caller must leave things as they
// were. A set sync_thread counts as a synchronisation under way.
bool refuse_during_sync()
{
    if (!sync_thread)
        return false;
    show_message("Дождитесь окончания синхронизации...", QString(), true, 3000, 4);
    return true;
}

namespace {

// The regional back-office hosts and the pre-beta host offered for "proxy_url".
const QStringList proxy_hosts = {QString(), "http://cloud.kumbrex.com", "http://ru.cloud.kumbrex.com",
                                 "https://prebeta.cloud.kumbrex.com:8443"};

}

TSettingsAccountPage::TSettingsAccountPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_account");
    auto *layout = new QVBoxLayout(this);
    chk_no_https = new QCheckBox("Отключить HTTPS соединение");
    chk_no_https->setObjectName("chk_no_https");
    chk_pre_beta = new QCheckBox("Использовать пребетта сервер");
    chk_pre_beta->setObjectName("chk_pre_beta");
    layout->addWidget(chk_no_https);
    layout->addWidget(chk_pre_beta);
    // toggled is emitted for changes made by code as well as by the user, which is why the
    // handlers block signals when they put a tick back.
    connect(chk_no_https, &QCheckBox::toggled, this, &TSettingsAccountPage::chk_no_httpsClick);
    connect(chk_pre_beta, &QCheckBox::toggled, this, &TSettingsAccountPage::chk_pre_betaClick);

    auto *proxyRow = new QHBoxLayout;
    cb_proxy_url = new QComboBox;
    cb_proxy_url->setObjectName("cb_proxy_url");
    cb_proxy_url->setEditable(true);
    cb_proxy_url->addItems(proxy_hosts);
    cb_proxy_url->setToolTip("Прокси url");
    proxyRow->addWidget(cb_proxy_url, 1);
    connect(add_button(proxyRow, "btn_save_proxy", "Сохранить Прокси URL"), &QPushButton::clicked, this,
            &TSettingsAccountPage::btn_save_proxyClick);
    layout->addLayout(proxyRow);

    // Each row ties a button's object name and caption to its handler; a new action needs a row
    // here and a member function of the same signature.
    const struct
    {
        const char *name;
        const char *caption;
        void (TSettingsAccountPage::*handler)();
    } actions[] = {
        {"btn_open_log", "Открыть лог", &TSettingsAccountPage::btn_open_logClick},
        {"btn_change_account", "Сменить аккаунт", &TSettingsAccountPage::btn_change_accountClick},
        {"btn_change_base_type", "Сменить тип базы", &TSettingsAccountPage::btn_change_base_typeClick},
        {"btn_dump_sqlite", "Дамп SQLITE", &TSettingsAccountPage::btn_dump_sqliteClick},
        {"btn_update_program", "Обновить программу", &TSettingsAccountPage::btn_update_programClick},
    };
    auto *buttons = new QHBoxLayout;
    for (const auto &action : actions)
        connect(add_button(buttons, action.name, action.caption), &QPushButton::clicked, this, action.handler);
    layout->addLayout(buttons);

    mProgramInfo = new QPlainTextEdit;
    mProgramInfo->setObjectName("mProgramInfo");
    mProgramInfo->setReadOnly(true);
    mProgramInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(mProgramInfo, 1);
}

void TSettingsAccountPage::load()
{
    // A missing "NoUseHTTPS" reads as "0", so the box starts unticked and HTTPS counts as on.
    load_box(chk_no_https, get_registry_value("NoUseHTTPS", "0") == QLatin1String("1"));
    load_box(chk_pre_beta, registry_ticked("PreBetta"));
    cb_proxy_url->setCurrentText(get_registry_value("proxy_url", QString()));
}

void TSettingsAccountPage::show_info(const QStringList &lines)
{
    mProgramInfo->clear();
    mProgramInfo->setPlainText(lines.join('\n'));
    mProgramInfo->setVisible(true);
}

void TSettingsAccountPage::toggle_info()
{
    // isVisible is also false while the page itself is hidden; a call at that time marks the text
    // to be shown.
    mProgramInfo->setVisible(!mProgramInfo->isVisible());
}

void TSettingsAccountPage::chk_no_httpsClick(bool ticked)
{
    if (refuse_during_sync()) {
        // The box has already changed when the handler runs, so a refusal restores the former
        // state. Without the blocker, setChecked would emit toggled, run this handler again and
        // repeat the message.
        const QSignalBlocker blocker(chk_no_https);
        chk_no_https->setChecked(!ticked);
        return;
    }
    // The box is worded as a negative: a tick calls set_cloud_https(false) and stores "1".
    set_cloud_https(!ticked);
    set_registry_value("NoUseHTTPS", ticked ? "1" : "0");
}

void TSettingsAccountPage::chk_pre_betaClick(bool ticked)
{
    if (refuse_during_sync()) {
        const QSignalBlocker blocker(chk_pre_beta);
        chk_pre_beta->setChecked(!ticked);
        return;
    }
    set_registry_value("PreBetta", ticked ? "1" : "0");
    if (ticked)
        set_cloud_pre_beta();
    // The flag is read back from the setting just written, so it follows what was stored.
    pre_beta = registry_ticked("PreBetta");
}

void TSettingsAccountPage::btn_save_proxyClick()
{
    // Only stores the address; the message asks for the restart.
    set_registry_value("proxy_url", cb_proxy_url->currentText());
    show_message("Прокси URL был сохранен! Перезапустите программу!");
}

void TSettingsAccountPage::btn_open_logClick()
{
    open_with_desktop(get_user_data_folder() + "localLog.txt");
}

void TSettingsAccountPage::btn_change_accountClick()
{
    // change_account does not return, so a statement added after it would run only when the change
    // was refused.
    if (!refuse_during_sync())
        change_account();
}

void TSettingsAccountPage::btn_change_base_typeClick()
{
    if (!refuse_during_sync())
        change_database_kind();
}

void TSettingsAccountPage::btn_dump_sqliteClick()
{
    QString target;
    // The job fills target by reference and the message reads it, so the job must be over when
    // run_waiting returns.
    run_waiting([&target] { target = dump_sqlite_database(); });
    show_message("Дамп снят - " + target);
}

void TSettingsAccountPage::btn_update_programClick()
{
    update_program();
}
