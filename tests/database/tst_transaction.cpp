#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"

#include <QApplication>
#include <QSqlError>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// The transaction's connection: the main one, or a worker's own connection of the same database.
class TransactionConnection
{
public:
    TransactionConnection(bool main, QString *error)
    {
        if (main) {
            db = DM_BASE->dbConnect();
            return;
        }
        QSqlError openError;
        db = DM_BASE->dbConnect2().open("transaction_worker", &openError);
        *error = openError.text();
        owned = true;
    }
    ~TransactionConnection()
    {
        if (owned)
            TDM_BASE::remove_connection(db);
    }

    QSqlDatabase db;

private:
    bool owned = false;
};

void insertShift(const QSqlDatabase &db, int point)
{
    run_query(db, "INSERT INTO d_changes (idautomated_point, closed) VALUES (?, 0)", {point});
}

int shifts(TestDatabase &database)
{
    return database.scalar("SELECT count(*) FROM d_changes").toInt();
}

}

// The transaction guard on the main connection and on a worker's own: rolled back unless committed, committed
// in chunks once it has held the lock long enough.
class TestTransaction : public QObject
{
    Q_OBJECT
private slots:
    void guard_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("main");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "main connection") << true;
            TestDatabase::newRow(kind, "worker connection") << false;
        }
    }
    void guard()
    {
        QFETCH(bool, main);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.applySchema({"d_changes"}), qPrintable(database.lastError()));
        TPromptSeam seam;
        QString error;
        TransactionConnection connection(main, &error);
        QVERIFY2(connection.db.isOpen(), qPrintable(error));

        // An exception leaves nothing behind.
        try {
            TTransaction transaction(connection.db);
            insertShift(connection.db, 1);
            throw std::runtime_error("stop");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(shifts(database), 0);

        // Committed work stays when the guard ends.
        {
            TTransaction transaction(connection.db);
            insertShift(connection.db, 1);
            transaction.commit();
        }
        QCOMPARE(shifts(database), 1);

        // A chunk whose time is up is committed; the work after it is rolled back with the guard.
        {
            TTransaction transaction(connection.db);
            insertShift(connection.db, 2);
            transaction.statement_done();
            QTest::qSleep(60);
            transaction.statement_done();
            insertShift(connection.db, 3);
        }
        QCOMPARE(database.scalar("SELECT count(*) FROM d_changes WHERE idautomated_point=2").toInt(), 1);
        QCOMPARE(database.scalar("SELECT count(*) FROM d_changes WHERE idautomated_point=3").toInt(), 0);

        // The chunk left a transaction open for the following work, committed with the guard.
        {
            TTransaction transaction(connection.db);
            QTest::qSleep(60);
            transaction.statement_done();
            insertShift(connection.db, 4);
            transaction.commit();
        }
        QCOMPARE(shifts(database), 3);
        QVERIFY(seam.shown.isEmpty());
    }

    // An SQLite guard holds the write lock from its start, so another connection's write waits instead of
    // making the guard's own writes fail later.
    void sqliteLockFromStart_data()
    {
        QTest::addColumn<bool>("main");
        QTest::newRow("main connection") << true;
        QTest::newRow("worker connection") << false;
    }
    void sqliteLockFromStart()
    {
        QFETCH(bool, main);
        TEST_DATABASE(database, "sqlite");
        QVERIFY2(database.open(), qPrintable(database.lastError()));
        QVERIFY2(database.applySchema({"d_changes"}), qPrintable(database.lastError()));
        QString error;
        TransactionConnection connection(main, &error);
        QVERIFY2(connection.db.isOpen(), qPrintable(error));
        QSqlError openError;
        QSqlDatabase other = DM_BASE->dbConnect2().open("other_writer", &openError);
        QVERIFY2(other.isOpen(), qPrintable(openError.text()));
        run_statement(other, "PRAGMA busy_timeout=100");
        {
            TTransaction transaction(connection.db);
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, insertShift(other, 9));
            insertShift(connection.db, 1);
            transaction.commit();
        }
        QCOMPARE(shifts(database), 1);
        TDM_BASE::remove_connection(other);
    }

    // Every spelling of the kind setting, and the drivers.
    void kinds_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("kind");
        QTest::newRow("sqlite") << "sqlite" << int(TDatabaseKind::Sqlite);
        QTest::newRow("mysql") << "mysql" << int(TDatabaseKind::Mysql);
        QTest::newRow("older mariaDB") << "mariaDB" << int(TDatabaseKind::Mysql);
        QTest::newRow("other case") << "MySQL" << int(TDatabaseKind::Unknown);
        QTest::newRow("empty") << "" << int(TDatabaseKind::Unknown);
    }
    void kinds()
    {
        QFETCH(QString, setting);
        QFETCH(int, kind);
        QCOMPARE(int(database_kind(setting)), kind);
        QCOMPARE(is_mysql_kind(setting), kind == int(TDatabaseKind::Mysql));
        QCOMPARE(is_sqlite_kind(setting), kind == int(TDatabaseKind::Sqlite));
    }
};

KUMBREX_TEST_MAIN(TestTransaction)

#include "tst_transaction.moc"
