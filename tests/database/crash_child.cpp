// database_crash_child KIND PROGRAM_DIR NAME — opens the test database the way the workstation does, starts
// a transaction, changes every row of crash_rows and adds more without ever committing, prints "ready" once
// the transaction is large, and waits to be killed.
#include "TestDatabase.h"

#include "core/database/U_DM_BASE.h"
#include "core/base/SessionState.h"

#include <QApplication>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 1;
    const bool mysql = args[1] == "mysql";
    TDM_BASE module;
    if (!TestDatabase::connectHelper(module, args[1], args[2], args[3]))
        return 2;
    QSqlQuery query(module.dbConnect());
    // A page cache of a few pages makes SQLite write the transaction's pages to the file as it goes.
    if (!mysql && !query.exec("PRAGMA cache_size=8"))
        return 3;
    if (!module.start_transaction())
        return 4;
    if (!query.exec("UPDATE crash_rows SET payload=CONCAT('changed ', payload)"))
        return 5;
    query.prepare("INSERT INTO crash_rows (payload) VALUES (?)");
    const QString payload(400, 'x');
    for (int row = 1; row <= 200000; ++row) {
        query.addBindValue(payload + QString::number(row));
        if (!query.exec())
            return 5;
        if (row == 2000) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
    QThread::sleep(120);
    return 6;
}
