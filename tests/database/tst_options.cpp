/*
 * Checks the options kept in c_base and the transactions of the main connection on both kinds of
 * database. Options are written and read through DM_BASE, while plain SQL through the TestDatabase
 * shows what is really stored. The transaction tests change d_changes and count its rows, and a
 * TPromptSeam records whether an error was shown. State that the module reads from outside, such
 * as workplace_id, is set just before the call that depends on it.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/database/U_DM_BASE.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <stdexcept>

namespace {

int rowCount(TestDatabase &database, const QString &table)
{
    return database.scalar("SELECT count(*) FROM " + table).toInt();
}

// Runs on the main connection and so inside the transaction under test. The point number lets a
// test tell its own row from one written by another connection.
bool insertShift(int point)
{
    QSqlQuery query(DM_BASE->dbConnect());
    query.prepare("INSERT INTO d_changes (idautomated_point, closed) VALUES (?, 0)");
    query.addBindValue(point);
    return query.exec();
}

}

// The kind of database is a column of the test data, so the same checks run on each kind that
// TestDatabase offers.
class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    void options_data() { TestDatabase::addKinds(); }
    void options()
    {
        TEST_DATABASE_OPEN(database);
        const QSqlDatabase db = database.db();
        QCOMPARE(DM_BASE->get_option("of_full_mode", "0", db), QString("0"));
        DM_BASE->set_option("dt_send", "", db);
        // A stored empty text is returned as it is; the default is for a missing row, not for an
        // empty value.
        QCOMPARE(DM_BASE->get_option("dt_send", "НЕТ ДАННЫХ", db), QString());
        DM_BASE->set_option("s_items", "2026-03-05 09:07:03", db);
        DM_BASE->set_option("s_items", "2026-03-06 10:00:00", db);
        // Writing a key again replaces its value, leaving one row and not two.
        QCOMPARE(database.scalar("SELECT count(*) FROM c_base WHERE key_name='s_items'").toInt(), 1);
        QCOMPARE(DM_BASE->get_option("s_items", QString(), db), QString("2026-03-06 10:00:00"));
        // Four-byte characters and long values survive.
        const QString wide = QString::fromUtf8("Пицца 🍕 ") + QString(400, 'x');
        DM_BASE->set_option("note", wide, db);
        QCOMPARE(DM_BASE->get_option("note", QString(), db), wide);
    }

    // Credentials are stored protected and read back plain; other options are stored as they are.
    void protectedOptions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("secret");
        // Each key is combined with each kind. The login is the counterexample: it is stored as it
        // is.
        for (const QString &kind : TestDatabase::kinds())
            for (const char *key : {"web_kassa_password", "web_kassa_token", "iKKMapiKey", "web_kassa_login"})
                TestDatabase::newRow(kind, key) << QString(key) << (key != QString("web_kassa_login"));
    }
    void protectedOptions()
    {
        QFETCH(QString, key);
        QFETCH(bool, secret);
        TEST_DATABASE_OPEN(database);
        const QString value = "s3cr3t-Значение-" + QString(120, 'k');
        DM_BASE->set_option(key, value, database.db());
        // Read with plain SQL, because get_option would undo the protection and hide what the
        // table holds.
        const QString stored = database.scalar("SELECT key_value FROM c_base WHERE key_name=?", {key}).toString();
        QCOMPARE(stored == value, !secret);
        // Being different is not enough: a value with only something added around it would still
        // contain the readable start.
        QVERIFY(!secret || !stored.contains("s3cr3t"));
        QCOMPARE(DM_BASE->get_option(key, "default", database.db()), value);
        if (secret) {
            // A value this user cannot open reads as the default.
            QVERIFY(database.exec("UPDATE c_base SET key_value='plain' WHERE key_name=?", {key}));
            QCOMPARE(DM_BASE->get_option(key, "default", database.db()), QString("default"));
        }
    }

    // Without c_base a read raises and a write only logs.
    void optionsWithoutTable_data() { TestDatabase::addKinds(); }
    void optionsWithoutTable()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.exec("DROP TABLE c_base"));
        // An exception here would fail the test, so the call itself checks that a failed write is
        // not raised to the caller.
        DM_BASE->set_option("who_sync", "1", database.db());
        QVERIFY_THROWS_EXCEPTION(std::exception, DM_BASE->get_option("who_sync", "0", database.db()));
    }

    // The first workplace that asks becomes the synchronising one; the role can be handed over.
    void syncWorkplace_data() { TestDatabase::addKinds(); }
    void syncWorkplace()
    {
        TEST_DATABASE_OPEN(database);
        workplace_id = 7;
        // Asking also claims the role while nobody holds it, so this call stores 7. The later
        // question from workplace 8 is answered by false and leaves the 7 in place.
        QVERIFY(DM_BASE->is_sync_workplace());
        QCOMPARE(DM_BASE->get_option("who_sync", "0", database.db()), QString("7"));
        workplace_id = 8;
        QVERIFY(!DM_BASE->is_sync_workplace());
        QCOMPARE(DM_BASE->get_option("who_sync", "0", database.db()), QString("7"));
        // Changes the stored holder without asking the current one, so workplace 7 loses the role
        // at its next question.
        DM_BASE->set_who_sync(8);
        QVERIFY(DM_BASE->is_sync_workplace());
        workplace_id = 7;
        QVERIFY(!DM_BASE->is_sync_workplace());
    }

    void transactions_data() { TestDatabase::addKinds(); }
    void transactions()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.applySchema({"d_changes"}), qPrintable(database.lastError()));
        TPromptSeam seam;

        QVERIFY(DM_BASE->start_transaction());
        QVERIFY(insertShift(1));
        QVERIFY(DM_BASE->rollback_transaction());
        QCOMPARE(rowCount(database, "d_changes"), 0);

        QVERIFY(DM_BASE->start_transaction());
        QVERIFY(insertShift(1));
        QVERIFY(DM_BASE->commit_transaction());
        QCOMPARE(rowCount(database, "d_changes"), 1);

        // Rolling back again after the order store did is no error.
        QVERIFY(DM_BASE->rollback_transaction());

        {
            // The guard has to go out of scope before the rows are counted: without a commit its
            // destructor rolls back, and the shift for point 2 disappears.
            TTransaction guard(DM_BASE->dbConnect());
            QVERIFY(insertShift(2));
        }
        QCOMPARE(rowCount(database, "d_changes"), 1);
        {
            TTransaction guard(DM_BASE->dbConnect());
            QVERIFY(insertShift(2));
            // After a commit the end of the scope undoes nothing, so the count rises from 1 to 2.
            guard.commit();
        }
        QCOMPARE(rowCount(database, "d_changes"), 2);
        QVERIFY(seam.shown.isEmpty());
    }

    // A failed transaction statement is journaled, logged and shown, and answered by false.
    void transactionErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("start");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "start") << true;
            TestDatabase::newRow(kind, "commit") << false;
        }
    }
    void transactionErrors()
    {
        QFETCH(bool, start);
        TEST_DATABASE_OPEN(database);
        TPromptSeam seam;
        // Closing the main connection makes the next statement on it fail. The journal has its own
        // connection, so the error can still be recorded there.
        DM_BASE->dbConnect().close();
        QVERIFY(!(start ? DM_BASE->start_transaction() : DM_BASE->commit_transaction()));
        QCOMPARE(seam.shown.size(), 1);
        QVERIFY2(seam.shown[0].text.startsWith(start ? "Ошибка выполнения запроса при START TRANSACTION! "
                                                     : "Ошибка выполнения запроса при Commit! "),
                 qPrintable(seam.shown[0].text));
        QSqlQuery journal(DM_BASE->dbLogs());
        journal.prepare("SELECT count(*) FROM z_logs WHERE type=0 AND front_descr LIKE ?");
        journal.addBindValue(start ? "ОШИБКА START ТРАНЗАКЦИИ %" : "ОШИБКА COMMIT ТРАНЗАКЦИИ %");
        QVERIFY2(journal.exec() && journal.next(), qPrintable(journal.lastError().text()));
        // Exactly one entry: the failure is neither lost nor journaled twice.
        QCOMPARE(journal.value(0).toInt(), 1);
    }

    // A transaction holds its write lock from the start, so a write by another connection meanwhile
    // (synchronisation, print queue) cannot make its own writes fail.
    void writeWhileAnotherConnectionWrites_data() { TestDatabase::addKinds(); }
    void writeWhileAnotherConnectionWrites()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.applySchema({"d_changes"}), qPrintable(database.lastError()));
        TPromptSeam seam;
        QSqlError error;
        QSqlDatabase other = DM_BASE->dbConnect2().open("other_writer", &error);
        QVERIFY2(other.isOpen(), qPrintable(error.text()));
        // The lock is held by this same thread, so waiting for it could not succeed. The short
        // timeout makes the other write give up after 100 ms instead of the usual wait.
        if (kind == "sqlite")
            QVERIFY(QSqlQuery(other).exec("PRAGMA busy_timeout=100"));

        QVERIFY(DM_BASE->start_transaction());
        // Reading first matters. An SQLite transaction that began without the write lock would be
        // tied to this read, and a write by another connection after it would make its own insert
        // fail.
        QCOMPARE(rowCount(database, "d_changes"), 0);
        QSqlQuery otherWrite(other);
        const bool otherWrote = otherWrite.exec("INSERT INTO d_changes (idautomated_point, closed) VALUES (9, 1)");
        // SQLite serialises writers: the other connection waits for the lock; MySQL locks rows.
        QCOMPARE(otherWrote, kind == "mysql");
        // Ends the statement so that it holds nothing on the other connection while the main one
        // writes and commits.
        otherWrite.finish();
        QVERIFY(insertShift(1));
        QVERIFY(DM_BASE->commit_transaction());
        QVERIFY(seam.shown.isEmpty());
        // Counts point 1 alone, since on MySQL the table also holds the other connection's row for
        // point 9.
        QCOMPARE(database.scalar("SELECT count(*) FROM d_changes WHERE idautomated_point=1").toInt(), 1);
        TDM_BASE::remove_connection(other);
    }
};

KUMBREX_TEST_MAIN(TestOptions)
#include "tst_options.moc"
