// sync_structure_child KIND PROGRAM_DIR NAME CLOUD_URL — opens the test database as the workstation does, signs
// the demo workplace in at the emulator and runs the structure series. On SQLite it stops inside the write that
// records the tenth line, says "ready" and waits to be killed; on MariaDB the test's trigger holds it there.
#include "TestBackoffice.h"
#include "TestDatabase.h"

#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/base/SessionState.h"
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
    const QString kind = args[1];
    const bool mysql = kind == "mysql";
    TestDatabase::MysqlSettings server;
    if (mysql && !TestDatabase::mysqlSettings(&server))
        return 1;
    base_type = kind;
    program_dir = args[2];
    sqlite_file_name = args[3];
    TDM_BASE module;
    DM_BASE = &module;
    if (!module.connectToDB(kind, server.user, server.password, mysql ? args[3] : QString(), server.host,
                            server.port))
        return 2;
    TDM_HTTP http;
    DM_HTTP = &http;
    set_registry_value("proxy_url", args[4]);
    compose_cloud_address();
    QString response;
    if (!http.tryLogin(module.dbConnect(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), false,
                       response, false))
        return 3;
    if (!mysql)
        sqlite3_update_hook(SqliteConnection::handle(module.dbConnect()), hold_at_tenth_line, nullptr);
    TDM_SYNC sync;
    sync.baseStructure(module.dbConnect());
    // The series ended without being held: the test finds no partial structure and fails.
    return 4;
}
