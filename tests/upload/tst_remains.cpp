/*
 * Runs update_remains against an emulated back office and then compares the rows of temp_remains
 * and three stored options with what the report should have left there. A test opens a database of
 * the kind named in its data row, calls prepare(), gives the emulator either stock changes or a
 * ready reply, calls update() and reads the outcome back through cache() and position(). The back
 * office is one object shared by the tests, opened before the first and closed after the last.
 * prepare() has to come before update(), because the load takes its warehouse and pass number from
 * global variables.
 */
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "UploadFixture.h"
#include "UploadSeed.h"

#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/sync/U_SYNC_REMAINS.h"

#include <QApplication>
#include <QtTest>

namespace {

// Used both to look up the recorded requests and to plant a ready reply, so counting and faking
// concern the same call.
const QString remains_script = QStringLiteral("/front/php_local/get_remains_report_data.php");
// The tests also seed rows for warehouse 4, which a load for this warehouse has to leave alone.
constexpr int warehouse = 3;

}

// The stock remains cache against the emulator's stock report, on both database kinds.
class TestRemains : public QObject
{
    Q_OBJECT

    UploadBackoffice backoffice;

    // Needs an open database. It puts the pass counter back to 1, the pass whose request carries
    // no "rem" field, so a test that wants another pass sets sync_iteration after this call.
    bool prepare(TestDatabase &database)
    {
        point_id = UploadSeed::point;
        warehouseid = warehouse;
        sync_iteration = 1;
        return backoffice.prepare() && UploadSeed::tablesOnly(database);
    }

    // The cache rows of the warehouse as "item:quantity" in item order.
    static QString cache(const QSqlDatabase &db, int of_warehouse = warehouse)
    {
        QSqlQuery query(db);
        // The second sort key keeps duplicates in a fixed order: an item wrongly stored twice
        // would read "5:2,5:6" instead of passing for one row.
        query.prepare("SELECT item_id, quantity FROM temp_remains WHERE warehouseid=? ORDER BY item_id, id");
        query.addBindValue(of_warehouse);
        QStringList rows;
        // A query that fails gives the same empty string as a warehouse without rows.
        if (query.exec()) {
            // Going through double gives one text per number however the driver returns it, so
            // "9.000" and 9 both read "9".
            while (query.next())
                rows << query.value(0).toString() + ":" + QString::number(query.value(1).toDouble());
        }
        return rows.join(',');
    }

    // The three position options as "date|id|actual", "-" for one never written.
    static QString position(const QSqlDatabase &db)
    {
        QStringList values;
        // The default "-" separates an option that was never written from one written empty: an
        // untouched position reads "-|-|-", while a report whose last line lacks these fields
        // leaves "||".
        for (const char *name : {"temp_remains_dt", "temp_remains_id", "is_remains_actual"})
            values << DM_BASE->get_option(name, "-", db);
        return values.join('|');
    }

    // The load takes whatever connection it is handed, so the same checks can be run on the
    // program's main connection and on one made for synchronisation.
    static void update(bool main_connection = false)
    {
        if (main_connection) {
            update_remains(DM_BASE->dbConnect());
            return;
        }
        // Stays alive until the function returns, so the connection lasts for the whole load and
        // is gone before the caller reads the tables.
        SyncConnections connections;
        update_remains(connections.base);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
    }

    void cleanupTestCase()
    {
        backoffice.close();
    }

    void mergesReport_data()
    {
        // The database macro reads the "kind" column. newRow() fills it in, which is why the rows
        // below stream just the second value.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("main_connection");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "synchronisation connection") << false;
            TestDatabase::newRow(kind, "main connection") << true;
        }
    }

    // New items are inserted 30 to a statement, a known item gets its new quantity, and the next request starts
    // where the report ended.
    void mergesReport()
    {
        QFETCH(bool, main_connection);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        // Item 500 is seeded in two warehouses. The load must turn the 1 of warehouse 3 into 9 and
        // leave the 7 of warehouse 4 as it is.
        QVERIFY(database.exec("INSERT INTO temp_remains (item_id,quantity,warehouseid,parentid) VALUES (500,1,3,0)"));
        QVERIFY(database.exec("INSERT INTO temp_remains (item_id,quantity,warehouseid,parentid) VALUES (500,7,4,0)"));
        QStringList expected;
        // 31 new items are one more than a statement holds, so a second INSERT is needed for the
        // last one. Multiples of 1.5 are exact in binary, so the expected text matches the stored
        // number without rounding.
        for (int item = 1; item <= 31; ++item) {
            QVERIFY(backoffice.setRemains(warehouse, item, item * 1.5));
            expected << QString::number(item) + ":" + QString::number(item * 1.5);
        }
        QVERIFY(backoffice.setRemains(warehouse, 500, 9));
        // The emulator numbers changes across warehouses: items 1 to 31 take 1 to 31, item 500
        // takes 32 and this one takes 33. The report for warehouse 3 therefore ends at 32.
        QVERIFY(backoffice.setRemains(4, 600, 2));
        {
            // The recorder lives in its own block, so statements of the later updates are not
            // counted here.
            ScreenLogRecorder log;
            update(main_connection);
            const QStringList inserts = log.matching("INSERT INTO temp_remains");
            QCOMPARE(inserts.size(), 2);
            // Rows are counted by the separators between them: 30 rows have 29 of "),(" and a
            // single row has none.
            QCOMPARE(inserts[0].count("),("), 29);
            QCOMPARE(inserts[1].count("),("), 0);
            QCOMPARE(log.matching("UPDATE temp_remains SET quantity=9 WHERE item_id=500").size(), 1);
        }
        const QList<TestBackoffice::Request> asked = backoffice.requests(remains_script);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].fieldNames(), QStringList({"warehouseid", "date", "rid"}));
        QCOMPARE(asked[0].field("warehouseid"), QString("3"));
        // With no stored position the request starts from this date and from id 0, which asks for
        // the report from its beginning.
        QCOMPARE(asked[0].field("date"), QString("1900-00-00"));
        QCOMPARE(asked[0].field("rid"), QString("0"));
        QCOMPARE(cache(database.db()), (expected << "500:9").join(','));
        QCOMPARE(cache(database.db(), 4), QString("500:7"));
        QCOMPARE(DM_BASE->get_option("temp_remains_id", QString(), database.db()), QString("32"));
        QCOMPARE(DM_BASE->get_option("is_remains_actual", QString(), database.db()), QString("1"));
        // Kept to show that a load which brings nothing new leaves date, id and flag exactly as
        // they were.
        const QString reached = position(database.db());

        update(main_connection);
        QCOMPARE(backoffice.requests(remains_script).last().field("rid"), QString("32"));
        QCOMPARE(position(database.db()), reached);

        // Item 7 held 10.5 from the first load. It must become 2 in its existing row, so the
        // warehouse still has 31 + 1 = 32 rows, and the position moves to 34 because 33 went to
        // the other warehouse.
        QVERIFY(backoffice.setRemains(warehouse, 7, 2));
        update(main_connection);
        QCOMPARE(database.scalar("SELECT quantity FROM temp_remains WHERE item_id=7").toDouble(), 2.0);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM temp_remains WHERE warehouseid=3").toInt(), 32);
        QCOMPARE(DM_BASE->get_option("temp_remains_id", QString(), database.db()), QString("34"));
    }

    void replyLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("options");
        // A reply line begins with item and quantity and ends with date, id and actual flag. The
        // stored position comes from the last line: ids 8 and then 9 leave 9. A line with a bad
        // quantity does not stop the lines after it, but no position is written, so the next
        // request would start from the same place.
        const struct
        {
            const char *name, *reply, *rows, *options;
        } cases[] = {
            {"\"empty\" on a later line is item 0",
             "5;2;3;0;2024-03-01 10:00:00;8;1\nempty;4;3;0;2024-03-01 10:00:00;9;1", "0:4,5:2",
             "2024-03-01 10:00:00|9|1"},
            {"a bad quantity skips its line and the position", "5;2;3;0;d;8;1\n6;abc;3;0;d;9;1\n7;1;3;0;d;10;1",
             "5:2,7:1", "-|-|-"},
            {"a new item twice is one row", "5;2;3;0;d;8;1\n5;6;3;0;d;9;1", "5:6", "d|9|1"},
            {"blank lines are dropped", "5;2;3;0;d;8;1\r\n\r\n6;1;3;0;d;9;0\r\n", "5:2,6:1", "d|9|0"},
            {"a short last line gives empty options", "5;2;3;0;d;8;1\n6;1;3;0", "5:2,6:1", "||"},
            {"empty fields are 0", "5;;3;;d;8;1", "5:0", "d|8|1"},
            {"nothing new", "empty", "", "-|-|-"},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : cases)
                TestDatabase::newRow(kind, row.name) << row.reply << row.rows << row.options;
    }

    // Each line of the report as the cache takes it.
    void replyLines()
    {
        QFETCH(QString, reply);
        QFETCH(QString, rows);
        QFETCH(QString, options);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        // The planted reply stands in for the emulator's own report, which lets malformed lines
        // reach the load that setRemains() is not used to produce.
        QVERIFY(backoffice.setFault(remains_script, "answer", reply, 1));
        update();
        QCOMPARE(cache(database.db()), rows);
        QCOMPARE(position(database.db()), options);
    }

    void wholeReportField_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("iteration");
        QTest::addColumn<QStringList>("fields");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "pass 1") << 1 << QStringList{"warehouseid", "date", "rid"};
            TestDatabase::newRow(kind, "pass 2") << 2 << QStringList{"warehouseid", "date", "rid", "rem"};
        }
    }

    // "rem=1" goes with the second pass of the counter.
    void wholeReportField()
    {
        QFETCH(int, iteration);
        QFETCH(QStringList, fields);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        // Has to follow prepare(), which sets the counter to 1.
        sync_iteration = iteration;
        update();
        const QList<TestBackoffice::Request> asked = backoffice.requests(remains_script);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].fieldNames(), fields);
        // A field that was not sent reads as an empty string, so this line alone could not tell
        // absent from empty. The comparison of field names above does that.
        QCOMPARE(asked[0].field("rem"), iteration == 2 ? QString("1") : QString());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "no internet") << "no internet";
            TestDatabase::newRow(kind, "failing statement") << "failing statement";
        }
    }

    // Without internet nothing is asked; a failing statement stops the load and keeps the old position.
    void failures()
    {
        QFETCH(QString, failure);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        QVERIFY(backoffice.setRemains(warehouse, 5, 1));
        // One body serves both failures. Offline, the connection check answers with status 500 and
        // the report must not be requested; otherwise the request is made and the failure comes
        // while storing its first line.
        const bool offline = failure == "no internet";
        if (offline) {
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "status", "500"));
        } else {
            // The item is known in another warehouse, and the table takes each item once.
            QVERIFY(database.exec("CREATE UNIQUE INDEX kt_one_item ON temp_remains (item_id)"));
            // Item 5 is unknown to warehouse 3, so the load tries an INSERT rather than an UPDATE
            // and runs into the unique index.
            QVERIFY(database.exec("INSERT INTO temp_remains (item_id,quantity,warehouseid,parentid) VALUES (5,4,4,0)"));
        }
        ScreenLogRecorder log;
        update();
        QCOMPARE(backoffice.requests(remains_script).size(), offline ? 0 : 1);
        // Report lines are numbered from 0 in this message, so the first line is reported as
        // number 0.
        QCOMPARE(log.matching("Ошибка выполнения запроса при записи остатков. Строка № 0. ").size(), offline ? 0 : 1);
        QCOMPARE(position(database.db()), QString("-|-|-"));
        QCOMPARE(cache(database.db()), QString());
    }

    // A position option that cannot be written is told with what it was about; the other step still runs.
    void positionOptionFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("written"); // the option of the other step
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "date and id") << "temp_remains_dt"
                                                      << "Ошибка при обновлении даты последней загрузки остатков... \n"
                                                      << "is_remains_actual";
            TestDatabase::newRow(kind, "actual flag") << "is_remains_actual"
                                                      << "Ошибка при установке флага актуальности остатков... \n"
                                                      << "temp_remains_dt";
        }
    }

    void positionOptionFailures()
    {
        QFETCH(QString, option);
        QFETCH(QString, told);
        QFETCH(QString, written);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        QVERIFY(backoffice.setRemains(warehouse, 1, 1));
        // The two database kinds raise an error from a trigger in different syntax. Both variants
        // refuse just the inserts whose key is the chosen option, which is enough while that
        // option has no row, and let the other option through.
        const QString refusal = database.kind() == "sqlite"
            ? "CREATE TRIGGER kt_refuse BEFORE INSERT ON c_base WHEN NEW.key_name='%1' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END"
            : "CREATE TRIGGER kt_refuse BEFORE INSERT ON c_base FOR EACH ROW "
              "IF NEW.key_name='%1' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF";
        QVERIFY(database.exec(refusal.arg(option)));
        ScreenLogRecorder log;
        update();
        QCOMPARE(log.matching(told).size(), 1);
        // The database's own reason has to stand in the same log entry as the program's message.
        QVERIFY(log.matching(told).first().contains("refused"));
        QCOMPARE(DM_BASE->get_option(option, "-", database.db()), QString("-"));
        // The refused option stays unwritten while the other one is there, which shows that one
        // failed step does not cancel the other.
        QVERIFY(DM_BASE->get_option(written, "-", database.db()) != "-");
        QVERIFY(database.exec("DROP TRIGGER kt_refuse"));
    }
};

KUMBREX_TEST_MAIN(TestRemains)
#include "tst_remains.moc"
