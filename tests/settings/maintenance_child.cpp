// settings_maintenance_child OPERATION KIND PROGRAM_DIR NAME — "account" or "kind" open the test database as the
// workstation does and change the account or the database kind, "close" presses the settings window's
// "Закрыть программу"; "update" updates the program in PROGRAM_DIR.
// Messages are answered "Да". Each operation ends the process itself.
#include "TestDatabase.h"

#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/settings/AccountMaintenance.h"
#include "core/mainwin/settings/U_LOCAL_SETTINGS.h"
#include "core/touch/PromptSeam.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 10;
    TPromptSeam seam;
    for (int i = 0; i < 5; ++i)
        seam.queue(TPromptAnswer::yes());
    const QString operation = args[1];
    if (operation == "update") {
        program_dir = args[3];
        update_program();
    }
    TDM_BASE module;
    if (!TestDatabase::connectHelper(module, args[2], args[3], args[4]))
        return 11;
    TDM_HTTP http;
    DM_HTTP = &http;
    // No back office answers there: the sign-out fails at once.
    set_registry_value("proxy_url", "http://127.0.0.1:9");
    compose_cloud_address();
    if (operation == "account")
        change_account();
    if (operation == "kind")
        change_database_kind();
    if (operation == "close") {
        TFM_LOCAL_SETTINGS window;
        window.show();
        if (auto *button = window.findChild<QPushButton *>("btn_close_program"))
            button->click();
    }
    return 12;
}
