// sync_structure_child KIND PROGRAM_DIR NAME CLOUD_URL — opens the test database as the workstation does, signs
// the demo workplace in at the emulator and runs the structure series. On SQLite it stops inside the write that
// records the tenth line, says "ready" and waits to be killed; on MariaDB the test's trigger holds it there.
#include "TestBackoffice.h"
#include "TestDatabase.h"

#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/sync/U_DM_SYNC.h"
#include "platform/SqliteConnection.h"

#include <QApplication>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int lines_before_the_kill = 10;

void hold_at_tenth_line(void *, int, const char *, const char *table, sqlite3_int64)
{
    static int recorded = 0;
    if (std::strcmp(table, "c_base") != 0 || ++recorded < lines_before_the_kill)
        return;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QThread::sleep(120);
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 1;
    TDM_BASE module;
    if (!TestDatabase::connectHelper(module, args[1], args[2], args[3]))
        return 2;
    TDM_HTTP http;
    DM_HTTP = &http;
    set_registry_value("proxy_url", args[4]);
    compose_cloud_address();
    QString response;
    if (!http.tryLogin(module.dbConnect(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), false,
                       response, false))
        return 3;
    if (args[1] == "sqlite")
        sqlite3_update_hook(SqliteConnection::handle(module.dbConnect()), hold_at_tenth_line, nullptr);
    TDM_SYNC sync;
    sync.baseStructure(module.dbConnect());
    // The series ended without being held: the test finds no partial structure and fails.
    return 4;
}
