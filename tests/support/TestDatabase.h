#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtTest>

class TDM_BASE;

// A test database of one kind, "sqlite" (a file of its own in the program folder) or "mysql" (a database
// with a unique name on the server of KUMBREX_TEST_MYSQL, dropped at the end), opened through DM_BASE the
// way the program opens it. Creates DM_BASE when none exists and deletes it again at the end.
class TestDatabase
{
public:
    struct MysqlSettings
    {
        QString host, port, user, password;
    };

    explicit TestDatabase(const QString &kind);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // The kinds every database test runs on, and the data column "kind" with one row for each.
    static QStringList kinds();
    static void addKinds();
    // A data row "<kind>: <name>" whose first column, "kind", is already filled.
    static QTestData &newRow(const QString &kind, const QString &name);
    // The server of KUMBREX_TEST_MYSQL ("host:port:user:password"); false when it is not set.
    static bool mysqlSettings(MysqlSettings *settings);
    // Under CI=true a missing MariaDB fails the test instead of skipping it.
    static bool mysqlRequired();

    bool available() const;
    QString kind() const { return kindName; }
    QString databaseName() const { return name; }        // the server database, or the SQLite file name
    QString sqlitePath() const;                          // the main file in the program folder
    QString journalPath() const;                         // the journal file in the program folder
    const MysqlSettings &server() const { return mysql; }

    // Creates the server database (nothing to do for SQLite).
    bool createDatabase();
    // Connects in the connection wizard's order: connectToDB, checkConfigTable, connectToLogsDb.
    bool connect();
    // createDatabase() and connect().
    bool open();

    QSqlDatabase db() const;
    // Runs the back office's structure scripts of the tables, in this kind's dialect.
    bool applySchema(const QStringList &tables);
    // One statement on db() with its values bound in order.
    bool exec(const QString &statement, const QVariantList &values = {});
    // The first column of the first row; invalid when the statement fails or returns nothing.
    QVariant scalar(const QString &statement, const QVariantList &values = {});
    QString lastError() const { return error; }

    // In a helper process that a test starts with the kind, program folder and database name of its database:
    // sets the session's database kind, folder and file and connects the module as the workstation does.
    static bool connectHelper(TDM_BASE &module, const QString &kind, const QString &programDir, const QString &name);

private:
    bool runAdmin(const QString &statement);
    bool run(QSqlQuery &query, const QString &statement, const QVariantList &values);

    QString kindName;
    QString name;
    MysqlSettings mysql;
    bool mysqlKnown = false;
    bool ownsModule = false;
    QString error;
};

// Declares `var` of the given kind; a missing MariaDB fails under CI and skips elsewhere.
#define TEST_DATABASE(var, kindText)                                                                             \
    TestDatabase var(kindText);                                                                                  \
    if (!var.available()) {                                                                                      \
        if (TestDatabase::mysqlRequired())                                                                       \
            QFAIL("MariaDB is required under CI=true, but KUMBREX_TEST_MYSQL is not set");                       \
        QSKIP("MariaDB is not available: KUMBREX_TEST_MYSQL is not set");                                        \
    }

// In a test whose data has the column "kind": declares `var` and opens it.
#define TEST_DATABASE_OPEN(var)                                                                                  \
    QFETCH(QString, kind);                                                                                       \
    TEST_DATABASE(var, kind)                                                                                     \
    QVERIFY2(var.open(), qPrintable(var.lastError()))
