/*
 * Runs the synchronisation steps singly and as whole passes on each database kind the helper
 * offers, with the emulator answering for the cloud. A data function lists the rows; its test
 * opens a database, signs in, plants a canned reply with setFault() where it needs one, and calls
 * a step of sync. Results are read from the database and its options, the screen log and the
 * requests the emulator recorded. Log, emulator and sync_iteration outlive a test, so init()
 * resets them before each row.
 */
#include "BackofficeTest.h"
#include "SyncTestSupport.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/sync/SyncTableSets.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/base/kumbrexLogs.h"

#include <QApplication>
#include <QtTest>

#include <memory>

using namespace SyncTestSupport;

namespace {

// Each path can serve twice: setFault() plants an answer or a status under it, and requests()
// reads back what was posted to it.
const QString structure_script = QStringLiteral("/front/php_local/actualBaseStruct.php");
const QString changes_script = QStringLiteral("/front/php_local/base_changes.php");
const QString list_script = QStringLiteral("/front/php_local/need_download.php");
const QString data_script = QStringLiteral("/front/php_local/getDataToLocal.php");
const QString delete_script = QStringLiteral("/front/php_local/delete_.php");
const QString inet_script = QStringLiteral("/front/php_local/inet_status.php");

bool table_exists(TestDatabase &db, const QString &table)
{
    // Compared without case, since a database may report its table names in other letters than the
    // table set uses.
    return db.db().tables().contains(table, Qt::CaseInsensitive);
}

}

// The download pass and its steps, run on the main connection against the emulator.
class TestPass : public TBackofficeTest
{
    Q_OBJECT
private:
    TDM_SYNC sync;

private slots:
    void init()
    {
        QVERIFY(backoffice.resetSignedOut());
        TScreenLog::instance().clear();
        // Qt Test calls init() before every data row. The counter picks the table set of a pass,
        // so a value left by the row before would change which tables are described.
        sync_iteration = 0;
    }

    void structure_series_data()
    {
        // newRow() fills the kind column itself, so the rows below stream their values from reply
        // onwards.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("script_version_before");
        QTest::addColumn<QString>("base_version");
        QTest::addColumn<QString>("script_version");
        QTest::addColumn<int>("errors");
        // In "recorded", 5 creates the table, 6 finds it there and counts as done, 7 logs the one
        // error, and 8 has no statement but still moves base_version to 8. The line numbered 0
        // carries the script version, here 12.
        for (const QString &kind : TestDatabase::kinds()) {
            // Done twice (the second time the table exists), a syntax error passed over, a line without statement.
            TestDatabase::newRow(kind, "recorded")
                << "5;CREATE TABLE t_probe (id int)\n6;CREATE TABLE t_probe (id int)\n7;CREATE TABL t_bad\n8;0\n0;12"
                << "-1" << "8" << "12" << 1;
            // A creation refused for a repeated column is no alteration: it records nothing.
            TestDatabase::newRow(kind, "duplicate creation")
                << "5;CREATE TABLE t_probe (id int, id int)\n0;3" << "20" << "-1" << "20" << 1;
            TestDatabase::newRow(kind, "version no number")
                << "5;CREATE TABLE t_probe (id int)\nabc;CREATE TABLE t_other (id int)\n0;3" << "-1" << "5" << "-1"
                << 0;
            TestDatabase::newRow(kind, "empty") << "empty" << "-1" << "-1" << "-1" << 0;
        }
    }
    void structure_series()
    {
        QFETCH(QString, reply);
        QFETCH(QString, script_version_before);
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        // Set before the run to show that a reply may raise this version but not lower it: in
        // "duplicate creation" the 0;3 leaves 20 in place.
        DM_BASE->set_option("base_script_version", script_version_before, db.db());
        QVERIFY(backoffice.setFault(structure_script, "answer", reply));
        sync.baseStructure(db.db());
        QTEST(option(db, "base_version"), "base_version");
        // An option that reads back empty counts as -1, so the rows need only one notation for "no
        // version yet".
        QTEST(option(db, "base_script_version").isEmpty() ? QString("-1") : option(db, "base_script_version"),
              "script_version");
        // QTEST compares with the data column of that name and needs the same type, hence the cast
        // of size() to int.
        QTEST(int(screen_lines_with("Ошибка при выполнении скрипта базы данных").size()), "errors");
        const auto posted = backoffice.requests(structure_script);
        QCOMPARE(posted.size(), 1);
        // The request carries the version held before the series ran, which is -1 in a new
        // database.
        QCOMPARE(posted.first().field("version"), QString("-1"));
        QCOMPARE(posted.first().field("base_type"), db.kind());
    }

    void change_series_data() { TestDatabase::addKinds(); }
    void change_series()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        QVERIFY(db.exec("CREATE TABLE t_probe (id int)"));
        // An alteration refused because the column is there counts as done; a broken one does not.
        QVERIFY(backoffice.setFault(changes_script, "answer",
                                    "3;ALTER TABLE t_probe ADD COLUMN name varchar(20)\n"
                                    "4;ALTER TABLE t_probe ADD COLUMN NAME varchar(20)\n"
                                    "5;ALTER TABLE t_probe ADD COLUMN bad varchar(\n"
                                    "6;0\n"
                                    "7;ALTER TABLE t_probe ADD COLUMN broken varchar(",
                                    1));
        sync.baseScripts(db.db());
        // Version 6 comes from the line without a statement, which moves past the broken 5; the
        // broken 7 has nothing after it and records nothing.
        QCOMPARE(option(db, "base_script_version"), QString("6"));
        // One line each for 5 and 7; the repeated column in 4 logs none.
        QCOMPARE(screen_lines_with("Ошибка при выполнении скрипта базы данных").size(), 2);
        QVERIFY(db.exec("INSERT INTO t_probe (id, name) VALUES (1, 'x')"));

        // "empty" changes nothing.
        QVERIFY(backoffice.setFault(changes_script, "answer", "empty", 1));
        sync.baseScripts(db.db());
        QCOMPARE(option(db, "base_script_version"), QString("6"));
        // The next request starts from the recorded 6, so the failed alteration 7 would be offered
        // again.
        QCOMPARE(backoffice.requests(changes_script).last().field("version"), QString("6"));
    }

    void whole_structure_data() { TestDatabase::addKinds(); }
    void whole_structure()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        sync.baseStructure(db.db());
        sync.baseScripts(db.db());
        for (const QString &table : SyncTableSets::download_table_set(1))
            QVERIFY2(table_exists(db, table), qPrintable(table));
        QVERIFY(screen_lines_with("Ошибка").isEmpty());
        // Kept as text for the comparisons below; toInt() gives 0 for a missing or non-numeric
        // value, so the check also proves that a version was stored.
        const QString version = option(db, "base_version");
        QVERIFY(version.toInt() > 0);
        // Up to date: both series answer "empty" and nothing moves.
        sync.baseStructure(db.db());
        sync.baseScripts(db.db());
        QCOMPARE(option(db, "base_version"), version);
        QCOMPARE(backoffice.requests(structure_script).last().field("version"), version);
    }

    void untrusted_cloud_data() { TestDatabase::addKinds(); }
    void untrusted_cloud()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        // Changed only after the sign-in, which still needs the emulator's address. The new one is
        // plain http to a host other than this machine, and compose_cloud_address() has to run for
        // it to take effect.
        set_registry_value("proxy_url", "http://192.0.2.1:8080");
        compose_cloud_address();
        sync.baseStructure(db.db());
        sync.baseScripts(db.db());
        QCOMPARE(option(db, "base_version"), QString("-1"));
        // One refusal from each of the two steps; neither posts anything or moves the version.
        QCOMPARE(screen_lines_with("соединение с облаком не защищено").size(), 2);
        QVERIFY(backoffice.requests(structure_script).isEmpty());
    }

    void deletions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("log");
        for (const QString &kind : TestDatabase::kinds()) {
            // Blanks and the line break around the ids are accepted. Id 3 goes, while 8 is not
            // among the five rows and changes nothing.
            TestDatabase::newRow(kind, "two ids") << "s_objects;s_location" << " 3,\n 8 " << 1 << "1,2,4,5"
                                                  << "Удаление из s_objects";
            TestDatabase::newRow(kind, "error") << "s_objects;" << "error" << 1 << "1,2,3,4,5" << "";
            TestDatabase::newRow(kind, "nothing") << "s_objects;" << "" << 1 << "1,2,3,4,5" << "";
            // A semicolon makes the whole reply invalid: even id 3, which exists, stays.
            TestDatabase::newRow(kind, "not a list") << "s_objects;" << "3;8" << 1 << "1,2,3,4,5"
                                                     << "Ошибка при удалении записей из таблицы! s_objects";
            // No post is expected although s_objects has five rows; here it follows an unknown
            // name and stands last, with no semicolon after it.
            TestDatabase::newRow(kind, "empty and unknown tables") << "s_location;s_bogus;s_objects" << "3" << 0
                                                                   << "1,2,3,4,5" << "";
        }
    }
    void deletions()
    {
        QFETCH(QString, list);
        QFETCH(QString, reply);
        QFETCH(QString, left);
        QFETCH(QString, log);
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        QVERIFY2(db.applySchema({"s_objects", "s_location"}), qPrintable(db.lastError()));
        for (int id = 1; id <= 5; ++id)
            QVERIFY(db.exec("INSERT INTO s_objects (id, name) VALUES (?, ?)", {id, QString("Стол %1").arg(id)}));
        QVERIFY(backoffice.setFault(delete_script, "answer", reply));
        sync.delete_check(list, {"s_objects", "s_location"}, db.db());
        const auto posted = backoffice.requests(delete_script);
        QTEST(int(posted.size()), "posts");
        if (!posted.isEmpty()) {
            QCOMPARE(posted.first().field("table"), QString("s_objects"));
            // The client sends all the ids it holds and the reply names the ones to remove.
            QCOMPARE(posted.first().field("index_array"), QString("1,2,3,4,5"));
            QCOMPARE(screen_lines_with("Проверка на удаление из s_objects").size(), 1);
        }
        QStringList ids;
        QSqlQuery query(db.db());
        query.exec("SELECT id FROM s_objects ORDER BY id");
        while (query.next())
            ids << query.value(0).toString();
        QCOMPARE(ids.join(','), left);
        // The match is case-sensitive, so the "Проверка на удаление" line checked above is not
        // counted. The sum proves that no second deletion or error line appeared, such as one for
        // s_location.
        QCOMPARE(screen_lines_with("Удаление из").size() + screen_lines_with("Ошибка при удалении").size(),
                 qsizetype(log.isEmpty() ? 0 : 1));
        if (!log.isEmpty())
            QCOMPARE(screen_lines_with(log).size(), 1);
    }

    void pass_counter_and_states_data() { TestDatabase::addKinds(); }
    void pass_counter_and_states()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        // 0 describes set 0, then 1 and 2 set 1; the counter goes 0, 1, 2, 1.
        const QList<int> sizes = {49, 53, 53};
        const QList<int> after = {1, 2, 1};
        for (int pass = 0; pass < 3; ++pass) {
            sync.sync(db.db());
            // The size is the number of tables described in this pass's own list request, as the
            // helper reads the latest one.
            QCOMPARE(last_table_states(backoffice).size(), sizes[pass]);
            QCOMPARE(sync_iteration, after[pass]);
        }
        QVERIFY(screen_lines_with("Ошибка").isEmpty());
        const auto states = last_table_states(backoffice);
        // An empty table has an empty checksum and a table never downloaded the mark "0".
        QCOMPARE(states.value("s_pictures").value("dt_edit").toString(), QString("0"));
        QCOMPARE(states.value("s_pictures").value("hash_sum").toString(), QString());
        // The mark sent in the third pass equals the one stored now, so that pass no longer moved
        // s_objects.
        QCOMPARE(states.value("s_objects").value("dt_edit").toString(), option(db, "s_objects"));
        QCOMPARE(states.value("s_objects").value("hash_sum").toString(), QString("55"));
        QVERIFY(!option(db, "dt_recieved").isEmpty());

        // A table whose checksum cannot be read is left out and holds up no other.
        QVERIFY(db.exec("DROP TABLE s_menu"));
        sync.sync(db.db());
        // The counter stood at 1, so this fourth pass describes set 1 again: 53 tables less the
        // dropped s_menu.
        QCOMPARE(last_table_states(backoffice).size(), 52);
        QVERIFY(!last_table_states(backoffice).contains("s_menu"));
        QCOMPARE(screen_lines_with(") s_menu: ").size(), 1);
    }

    void internet_failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("failing");
        QTest::addColumn<QStringList>("requested");
        for (const QString &kind : TestDatabase::kinds()) {
            // The fourth failed check stops the pass before any table is asked for, so the
            // expected list is empty.
            TestDatabase::newRow(kind, "four end the loop") << 4 << QStringList();
            TestDatabase::newRow(kind, "three do not")
                << 3 << QStringList{"s_types_of_payment", "s_location", "s_objects"};
        }
    }
    void internet_failures()
    {
        QFETCH(int, failing);
        QFETCH(QStringList, requested);
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        sync.baseStructure(db.db());
        // Empties the request log so that the lists below hold only what the following sync()
        // posts.
        QVERIFY(backoffice.clearRequests());
        QVERIFY(backoffice.setFault(list_script, "answer",
                                    "s_printers;s_bogus;s_subdivision;s_note;s_types_of_payment;s_location;s_objects;*"));
        // The connection check fails this many times and then answers again, which lets the second
        // row go on to download.
        QVERIFY(backoffice.setFault(inet_script, "status", "500", failing));
        sync.sync(db.db());
        QStringList asked;
        for (const auto &request : backoffice.requests(data_script))
            asked << request.field("type");
        // With three failures the names ahead of s_types_of_payment use them up and are not tried
        // again in this pass; the remaining tables follow in list order.
        QCOMPARE(asked, requested);
        QCOMPARE(screen_lines_with("Нет интернет подключения, попытка № ").size(), qsizetype(failing));
        QCOMPARE(count(db, "s_objects"), requested.isEmpty() ? 0 : 10);
    }
};

KUMBREX_TEST_MAIN(TestPass)
#include "tst_pass.moc"
