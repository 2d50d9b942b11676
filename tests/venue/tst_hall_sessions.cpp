/*
 * Checks timed table sessions from opening to billing: the note text, when a session falls due,
 * what closing writes to the order, and what happens when it cannot bill. A case saves an order,
 * opens a session at table 1, moves the fixture's clock and calls close_session, then reads the
 * order lines, the running session and the finished flag. The clock and the tariff lookup are
 * replaced through global hooks for the fixture's lifetime, so the times are exact and do not
 * depend on when the tests run.
 */
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"
#include "venue/HallMapLinks.h"
#include "venue/HallMapSessions.h"

#include <QtTest>

namespace {

constexpr int table = 1;
constexpr int billed_tariff = 1;   // 600 an hour: 10 a minute, billed as item 520
constexpr int itemless_tariff = 2;

// Month and year are fixed, so the day alone decides the date in a note: day 5 appears as 5.3 and
// day 6 as 6.3.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// A session fixture: the order store's tables and a shift, the session tables, table 1 and both tariffs.
struct SessionFixture
{
    TestDatabase &database;
    OrderFixture orders;
    // What venue_clock returns while the fixture lives. A case moves time by assigning here, and
    // must do so before the call that reads the clock.
    QDateTime now;

    explicit SessionFixture(TestDatabase &database) : database(database), orders(database) {}
    // The clock hook holds a pointer to this fixture, so it must be replaced before the object
    // goes; otherwise the next reader of the clock would use a dead object.
    ~SessionFixture()
    {
        venue_clock = [] { return QDateTime::currentDateTime(); };
        get_object_tarif_id_slot = nullptr;
    }

    // The order tables and the shift come first, then the session tables, then the hooks and the
    // rows. A false result covers failures of both the orders and the database, which is why the
    // opening macro prints both errors.
    bool prepare()
    {
        if (!orders.prepare() || !orders.open_shift()
            || !database.applySchema({"t_order_object_tarif_link", "t_order_object_tarif_link_finished",
                                      "s_tarifs", "t_tarifs"}))
            return false;
        get_object_tarif_id_slot = get_object_tarif_id;
        venue_clock = [this] { return now; };
        use_posua = 0;
        // These rows give the expected figures: 600 for an interval of 60 is 10 a minute, and the
        // item's printer 3 is the @3 in the tariff lines. Tariff 2 has no item, so there is
        // nothing to bill it as.
        return database.exec("INSERT INTO s_objects (id,name,pos_port) VALUES (1,'Стол 1',2)")
               && database.exec("INSERT INTO s_items (id,name,complex,isservice,weight,i_printer) "
                                "VALUES (520,'Бильярд',0,1,0,3)")
               && database.exec("INSERT INTO s_tarifs (id,name,itemid,interval_default,price_default) VALUES "
                                "(1,'Бильярд',520,60,600),(2,'Без позиции',NULL,60,600)");
    }
    // A saved order with one line: its id.
    int order()
    {
        // The single line comes to 100, the base to which a session's charge is added in the order
        // total.
        order_header_struct header = OrderFixture::header();
        order_table_type lines{OrderFixture::line(500, 1, 100)};
        return orders.save(header, lines);
    }
    // A session of the order started at `start`, planned to `stop` (invalid: an open end).
    bool session(int order_id, const QDateTime &start, const QDateTime &stop, int tariff = billed_tariff)
    {
        // open_session is given no start time, so the clock is set to the start first. It stays
        // there until the case moves it.
        now = start;
        // The plan is passed in whole minutes, 105 for 16:00 to 17:45, and 0 means an open end.
        return open_session(table, order_id, tariff, stop.isValid() ? int(start.secsTo(stop) / 60) : 0);
    }
    // The order's tariff lines: "count x price | note".
    QStringList tariff_lines(int order_id)
    {
        // Only item 520 is read, so the order's own line stays out of the result. The number after
        // @ is the printer.
        QStringList rows;
        QSqlQuery query(database.db());
        query.prepare("SELECT quantity, price, note, printerid FROM t_order WHERE orderid=? AND itemid=520");
        query.addBindValue(order_id);
        query.exec();
        while (query.next())
            rows << QString("%1 x %2 @%3 | %4")
                        .arg(query.value(0).toDouble())
                        .arg(query.value(1).toDouble())
                        .arg(query.value(3).toInt())
                        .arg(query.value(2).toString());
        return rows;
    }
    int count(const QString &table_name) { return orders.count(table_name); }
};

// A macro and not a function, because QVERIFY2 has to return from the test itself and the three
// objects must live in its scope. The fixture is declared after the database it refers to and is
// therefore destroyed before it.
#define SESSION_FIXTURE_OPEN()                                                                                   \
    TEST_DATABASE_OPEN(database);                                                                                \
    TPromptSeam seam;                                                                                            \
    SessionFixture fixture(database);                                                                            \
    QVERIFY2(fixture.prepare(), qPrintable(fixture.orders.error() + database.lastError()))

}

class TestHallSessions : public QObject
{
    Q_OBJECT

private slots:
    void note_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("expected");
        // Hours and minutes of the duration have two digits, while the clock times are not padded:
        // 16:00 is written as 16:0.
        QTest::newRow("1 h 45 min") << at(5, 16, 0) << at(5, 17, 45) << "01ч. 45м.\r\n5.3 16:0 - 5.3 17:45";
        QTest::newRow("across midnight") << at(5, 23, 30) << at(6, 0, 40) << "01ч. 10м.\r\n5.3 23:30 - 6.3 0:40";
        // Minutes are whole and cut off, not rounded: 59 seconds count as none.
        QTest::newRow("59 seconds") << at(5, 9, 5) << at(5, 9, 5, 59) << "00ч. 00м.\r\n5.3 9:5 - 5.3 9:5";
        // The length is taken without sign: 10:00 back to 8:30 gives 90 minutes, while the two
        // times stay in the order they were passed.
        QTest::newRow("end before start") << at(5, 10, 0) << at(5, 8, 30) << "01ч. 30м.\r\n5.3 10:0 - 5.3 8:30";
    }
    void note()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, expected);
        QCOMPARE(session_line_note(session_minutes(start, end), start, end), expected);
    }

    void automatic_close_data() { TestDatabase::addKinds(); }
    void automatic_close()
    {
        SESSION_FIXTURE_OPEN();
        const int order = fixture.order();
        QVERIFY(fixture.session(order, at(5, 16, 0), at(5, 17, 45)));
        // A session falls due one full minute after its planned end: at 17:45:59 it still runs, at
        // 17:46:00 it is listed.
        QVERIFY(sessions_to_close(at(5, 17, 45, 59)).isEmpty());
        const QList<hall_session> due = sessions_to_close(at(5, 17, 46, 0));
        QCOMPARE(due.size(), 1);
        fixture.now = at(5, 17, 46, 0);
        QCOMPARE(close_session(due[0].object_id, true, due[0].start, due[0].stop), session_closing::billed);
        // The planned 105 minutes are billed, not the 106 that had passed on the clock.
        QCOMPARE(fixture.tariff_lines(order), QStringList{"105 x 10 @3 | 01ч. 45м.\r\n5.3 16:0 - 5.3 17:45"});
        // 105 minutes at 10 make 1050, added to the 100 of the order's own line.
        QCOMPARE(database.scalar("SELECT totalsum FROM d_order WHERE id=?", {order}).toDouble(), 1150.0);
        QCOMPARE(fixture.count("t_order_object_tarif_link"), 0);
        QCOMPARE(database.scalar("SELECT orderid FROM t_order_object_tarif_link_finished WHERE objectid=1").toInt(),
                 order);
        // A second closer, another workstation or a double tap, finds nothing left to bill.
        QCOMPARE(close_session(table, true, due[0].start, due[0].stop), session_closing::not_running);
        QCOMPARE(fixture.tariff_lines(order).size(), 1);
    }

    void closes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("closed_at");
        QTest::addColumn<QStringList>("lines");
        for (const QString &kind : TestDatabase::kinds()) {
            // Less than a minute still writes a line, with count and price 0, so the note stays on
            // the order.
            TestDatabase::newRow(kind, "open end after 59 s")
                << at(5, 12, 0) << at(5, 12, 0, 59) << QStringList{"0 x 0 @3 | 00ч. 00м.\r\n5.3 12:0 - 5.3 12:0"};
            TestDatabase::newRow(kind, "across midnight")
                << at(5, 23, 30) << at(6, 0, 40) << QStringList{"70 x 10 @3 | 01ч. 10м.\r\n5.3 23:30 - 6.3 0:40"};
        }
    }
    void closes()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, closed_at);
        QFETCH(QStringList, lines);
        SESSION_FIXTURE_OPEN();
        const int order = fixture.order();
        QVERIFY(fixture.session(order, start, QDateTime()));
        // Without a planned end a session is never due by itself, not even a day later; it ends
        // only by the explicit close below.
        QVERIFY(sessions_to_close(closed_at.addDays(1)).isEmpty());
        fixture.now = closed_at;
        QCOMPARE(close_session(table, false, start, closed_at), session_closing::billed);
        QCOMPARE(fixture.tariff_lines(order), lines);
    }

    void extend_and_busy_data() { TestDatabase::addKinds(); }
    void extend_and_busy()
    {
        SESSION_FIXTURE_OPEN();
        const int order = fixture.order();
        QVERIFY(fixture.session(order, at(5, 16, 0), at(5, 17, 0)));
        // A busy table refuses a second session even for another order.
        QVERIFY(!open_session(table, fixture.order(), billed_tariff, 30));
        // Two workstations at once: the table's key refuses the second row.
        QVERIFY(!database.exec("INSERT INTO t_order_object_tarif_link (object_id,order_id) VALUES (1,99)"));
        // Extending is counted from the planned stop, not from the clock: 17:00 and 30 minutes
        // give 17:30, and the order stays the same.
        update_object_link_in_game(table, order, table_session(table)->stop.addSecs(30 * 60));
        QCOMPARE(table_session(table)->stop, at(5, 17, 30));
        QCOMPARE(table_session(table)->order_id, order);
    }

    void unbilled_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("change");   // what happens to order or tariff before the close
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("finished");
        for (const QString &kind : TestDatabase::kinds()) {
            // With the order gone or paid there is nothing to bill to: the session ends without a
            // finished flag. In the two tariff rows the order is still open, so the flag is set
            // and only the line is left out.
            TestDatabase::newRow(kind, "order gone")
                << "DELETE FROM d_order" << int(session_closing::ended_unbilled) << 0;
            TestDatabase::newRow(kind, "order paid")
                << "UPDATE d_order SET closed=1" << int(session_closing::ended_unbilled) << 0;
            TestDatabase::newRow(kind, "tariff without an item")
                << "UPDATE t_order_object_tarif_link SET tarifid=2" << int(session_closing::closed_without_line) << 1;
            TestDatabase::newRow(kind, "tariff 0")
                << "UPDATE t_order_object_tarif_link SET tarifid=0" << int(session_closing::closed_without_line) << 1;
        }
    }
    void unbilled()
    {
        QFETCH(QString, change);
        QFETCH(int, outcome);
        QFETCH(int, finished);
        SESSION_FIXTURE_OPEN();
        const int order = fixture.order();
        QVERIFY(fixture.session(order, at(5, 16, 0), at(5, 17, 0)));
        // Applied after opening, so the session starts under normal conditions and meets the
        // change only at its close.
        QVERIFY(database.exec(change));
        TScreenLog::instance().clear();
        fixture.now = at(5, 17, 30);
        QCOMPARE(int(close_session(table, true, at(5, 16, 0), at(5, 17, 0))), outcome);
        // Whatever the reason for not billing, the table is freed.
        QCOMPARE(fixture.count("t_order_object_tarif_link"), 0);
        QCOMPARE(fixture.count("t_order_object_tarif_link_finished"), finished);
        QCOMPARE(fixture.tariff_lines(order), QStringList());
        // The log names the order exactly when no flag was left, so an unbilled ending without a
        // flag still leaves a trace.
        QCOMPARE(TScreenLog::instance().lines().join('\n').contains(QString("счет %1").arg(order)), finished == 0);
    }

    void failing_save_data() { TestDatabase::addKinds(); }
    void failing_save()
    {
        SESSION_FIXTURE_OPEN();
        const int order = fixture.order();
        QVERIFY(fixture.session(order, at(5, 16, 0), at(5, 17, 0)));
        // Takes away the table that receives the finished flag, so the close breaks off partway
        // and its other writes have something to undo.
        QVERIFY(database.exec("DROP TABLE t_order_object_tarif_link_finished"));
        fixture.now = at(5, 17, 30);
        QVERIFY_THROWS_EXCEPTION(std::exception, close_session(table, true, at(5, 16, 0), at(5, 17, 0)));
        // The claim and the line went back with the transaction: the session runs on, nothing billed.
        QCOMPARE(fixture.count("t_order_object_tarif_link"), 1);
        QCOMPARE(fixture.tariff_lines(order), QStringList());
    }
};

KUMBREX_TEST_MAIN(TestHallSessions)
#include "tst_hall_sessions.moc"
