/*
 * Creates a uniquely named database, opens it through the global DM_BASE, runs statements on it
 * and removes it at the end. Both kinds share one path: createDatabase does real work only for
 * MySQL, and connect then sets the session globals before calling the module. The generated name
 * serves as the server database, the SQLite file and the base of the journal file, so the
 * destructor can find all that it must delete. Statements pass through run, which records the
 * error text that lastError returns; a later success does not clear it.
 */
#include "TestDatabase.h"

#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/base/SessionState.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// The scripts are read from the source tree at run time, one file per table, such as
// sqlite/d_order.sql below this folder.
const QString schemaFolder = QStringLiteral(KUMBREX_SOURCE_DIR "/emulators/backoffice/schema/");

}

TestDatabase::TestDatabase(const QString &kind) : kindName(kind)
{
    // The prefix and 20 hexadecimal digits make 23 characters, different for each instance, so
    // that tests do not meet in one database.
    name = "kt_" + QUuid::createUuid().toString(QUuid::Id128).left(20);
    mysqlKnown = kind == "mysql" && mysqlSettings(&mysql);
    // The SQLite and journal paths are built from this global, both when opening and when cleaning
    // up.
    program_dir = resolve_program_dir();
    if (!DM_BASE) {
        DM_BASE = new TDM_BASE();
        ownsModule = true;
    }
}

TestDatabase::~TestDatabase()
{
    // Disconnects first, so that the files are closed and the database is no longer in use when
    // they are removed.
    if (DM_BASE)
        DM_BASE->disconnectDB();
    if (kindName == "mysql" && mysqlKnown)
        runAdmin("DROP DATABASE IF EXISTS `" + name + "`");
    // The journal is a file for the MySQL kind too, so this runs for both. "-wal" and "-shm" are
    // SQLite's write-ahead companions; removing a file that does not exist has no effect.
    for (const QString &path : {sqlitePath(), journalPath()})
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + suffix);
    if (ownsModule) {
        delete DM_BASE;
        DM_BASE = nullptr;
    }
}

QStringList TestDatabase::kinds()
{
    return {"sqlite", "mysql"};
}

void TestDatabase::addKinds()
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// Fills only the first column, so addColumn for "kind" must come before the others, and the caller
// streams the remaining values into the returned row.
QTestData &TestDatabase::newRow(const QString &kind, const QString &name)
{
    return QTest::newRow(qPrintable(kind + ": " + name)) << kind;
}

// Makes the caller's module the global DM_BASE without taking ownership, so it must outlive its
// use. Only the main connection is opened; the journal is left alone.
bool TestDatabase::connectHelper(TDM_BASE &module, const QString &kind, const QString &programDir,
                                 const QString &name)
{
    const bool mysql = kind == "mysql";
    MysqlSettings server;
    if (mysql && !mysqlSettings(&server))
        return false;
    base_type = kind;
    program_dir = programDir;
    sqlite_file_name = name;
    DM_BASE = &module;
    return module.connectToDB(kind, server.user, server.password, mysql ? name : QString(), server.host,
                              server.port);
}

bool TestDatabase::mysqlSettings(MysqlSettings *settings)
{
    const QString value = qEnvironmentVariable("KUMBREX_TEST_MYSQL");
    // "host:3306:user:a:b" splits into five parts, and the password becomes "a:b". Fewer than four
    // parts count as not set, while an empty password after the third colon is accepted.
    const QStringList parts = value.split(':');
    if (parts.size() < 4)
        return false;
    // The password is the rest, colons included.
    *settings = {parts[0], parts[1], parts[2], value.section(':', 3)};
    return true;
}

bool TestDatabase::mysqlRequired()
{
    return qEnvironmentVariable("CI") == "true";
}

bool TestDatabase::available() const
{
    return kindName == "sqlite" || mysqlKnown;
}

QString TestDatabase::sqlitePath() const
{
    return program_dir + "/" + name;
}

// No dot stands before the suffix: the database kt_1f has the journal kt_1flog.
QString TestDatabase::journalPath() const
{
    return program_dir + "/" + name + "log";
}

// Uses a connection of its own with no database selected, so it works before the test database
// exists and after DM_BASE has disconnected.
bool TestDatabase::runAdmin(const QString &statement)
{
    const QString connectionName = "TestDatabase_admin_" + name;
    bool ok = false;
    {
        // The inner block ends the lives of the connection object and its query before
        // removeDatabase, which would otherwise warn that the connection is still in use.
        QSqlDatabase admin = QSqlDatabase::addDatabase("QMYSQL", connectionName);
        admin.setHostName(mysql.host);
        admin.setPort(mysql.port.toInt());
        admin.setUserName(mysql.user);
        admin.setPassword(mysql.password);
        if (admin.open()) {
            QSqlQuery query(admin);
            ok = query.exec(statement);
            if (!ok)
                error = query.lastError().text();
        } else {
            error = admin.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

bool TestDatabase::createDatabase()
{
    if (kindName != "mysql")
        return true;
    return runAdmin("CREATE DATABASE `" + name + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_bin");
}

bool TestDatabase::connect()
{
    // Set before connectToDB: for SQLite the database argument stays empty, and the file is named
    // by sqlite_file_name.
    base_type = kindName;
    sqlite_file_name = name;
    // The journal takes the account part of the stored sign-in login as its name.
    set_registry_value("sqlite_base_name", "wp." + name);
    const bool mysqlKind = kindName == "mysql";
    const QString database = mysqlKind ? name : QString();
    if (!DM_BASE->connectToDB(kindName, mysql.user, mysql.password, database, mysql.host, mysql.port)) {
        error = "connectToDB failed: " + DM_BASE->dbConnect().lastError().text();
        return false;
    }
    if (!DM_BASE->checkConfigTable(database, kindName)) {
        error = "checkConfigTable failed";
        return false;
    }
    if (!DM_BASE->connectToLogsDb()) {
        error = "connectToLogsDb failed: " + DM_BASE->dbLogs().lastError().text();
        return false;
    }
    return true;
}

bool TestDatabase::open()
{
    return createDatabase() && connect();
}

QSqlDatabase TestDatabase::db() const
{
    return DM_BASE->dbConnect();
}

// Stops at the first table that fails and leaves the earlier ones in place. Each script goes to
// exec whole, as one prepared statement.
bool TestDatabase::applySchema(const QStringList &tables)
{
    for (const QString &table : tables) {
        QFile file(schemaFolder + kindName + "/" + table + ".sql");
        if (!file.open(QIODevice::ReadOnly)) {
            error = "no structure script " + file.fileName();
            return false;
        }
        if (!exec(QString::fromUtf8(file.readAll()))) {
            // exec has just stored its own message, which is kept and prefixed with the table.
            error = table + ": " + error;
            return false;
        }
    }
    return true;
}

bool TestDatabase::run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    bool ok = query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // After a failed prepare the statement is not executed, so the error reported is that of the
    // prepare.
    ok = ok && query.exec();
    if (!ok)
        error = query.lastError().text() + " in: " + statement;
    return ok;
}

bool TestDatabase::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db());
    return run(query, statement, values);
}

QVariant TestDatabase::scalar(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db());
    // A failed statement and an empty result both give an invalid QVariant; a NULL in the first
    // row gives a valid one that is null.
    return run(query, statement, values) && query.next() ? query.value(0) : QVariant();
}
