/*
 * Checks how orders and sessions are attached to hall tables and how a table's state is read back.
 * HALL_FIXTURE_OPEN leaves a database and a hall helper in scope; a case writes rows through them,
 * then calls the link functions, the session reads or a THallMapReader and compares the result.
 * Cases that touch storage take their database kind from the data rows, while the order status and
 * colour cases work on plain values. Table 1 is usually the one arranged, and table 2 often serves
 * as the neighbour that must stay unaffected. Several cases drop a table on purpose to see how a
 * failure is reported.
 */
#include "HallFixture.h"
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "core/touch/PromptSeam.h"
#include "venue/HallMapTiles.h"

#include <QtTest>

namespace {

// What a case puts at table 1 before its status is read.
enum class setup { none, link, own_session_3_min, own_open_end, other_session_3_min, booking_today,
                   booking_ended, booking_tomorrow, booking_other_point };

// Turns a setup value into rows at table 1, with times counted from the hall's own now. The result
// is false when a row could not be written, so status() stops there instead of judging a
// half-arranged table.
bool arrange(HallFixture &hall, setup kind)
{
    const QDateTime now = hall.now;
    switch (kind) {
    case setup::none:
        return true;
    case setup::link:
        return hall.link(1, hall.order("3"));
    case setup::own_session_3_min:
        return hall.session(1, hall.order("4"), now.addSecs(180));
    case setup::own_open_end:
        // An invalid time stands for a session without a planned end.
        return hall.session(1, hall.order("4"), QDateTime());
    case setup::other_session_3_min:
        return hall.session(1, hall.order("4", HallFixture::other_waiter), now.addSecs(180));
    case setup::booking_today:
        return hall.booking(1, now.addSecs(3600), now.addSecs(3 * 3600));
    case setup::booking_ended:
        // The booking ran from four hours ago to one hour ago, so it lies wholly behind now and
        // must leave the table free.
        return hall.booking(1, now.addSecs(-4 * 3600), now.addSecs(-3600));
    case setup::booking_tomorrow:
        return hall.booking(1, now.addDays(1), now.addDays(1).addSecs(3600));
    case setup::booking_other_point:
        // Same hours as booking_today; only the point differs, so the expected 0 can come from
        // nothing but the point being checked.
        return hall.booking(1, now.addSecs(3600), now.addSecs(3 * 3600), HallFixture::point + 1);
    }
    // Reached only by a number outside the enum, which the cast from int in status() would allow.
    return false;
}

// Gives the stored links as "table:order", sorted by the query so that comparisons do not depend
// on storage order. A failed query yields an empty list, the same as an empty table.
QStringList link_rows(TestDatabase &database)
{
    QStringList rows;
    QSqlQuery query(database.db());
    query.exec("SELECT objectid, orderid FROM t_object_design_link ORDER BY objectid, orderid");
    while (query.next())
        rows << query.value(0).toString() + ":" + query.value(1).toString();
    return rows;
}

}

class TestHallLinks : public QObject
{
    Q_OBJECT

private slots:
    void links_data() { TestDatabase::addKinds(); }
    void links()
    {
        HALL_FIXTURE_OPEN();
        QVERIFY(set_object_order_link(1, 10, 1));
        // Adding the same pair again succeeds but leaves a single row: 1:10 stands once in the
        // list below.
        QVERIFY(set_object_order_link(1, 10, 1));
        QVERIFY(set_object_order_link(1, 11, 1));
        QVERIFY(set_object_order_link(2, 12, 1));
        QCOMPARE(link_rows(database), (QStringList{"1:10", "1:11", "2:12"}));
        // Mode 0 removes just the named pair, so 1:11 stays at the same table.
        QVERIFY(set_object_order_link(1, 10, 0));
        QCOMPARE(link_rows(database), (QStringList{"1:11", "2:12"}));
        // A mode of no meaning changes nothing.
        QVERIFY(set_object_order_link(2, 12, 5));
        QVERIFY(object_has_orders(1));
        // Mode -1 drops the links of the whole table whatever the order id: 1:11 goes although 0
        // is passed, and 2:12 stays.
        QVERIFY(set_object_order_link(1, 0, -1));
        QCOMPARE(link_rows(database), (QStringList{"2:12"}));
        QVERIFY(!object_has_orders(1));
        QVERIFY(object_has_orders(2));
        clear_object_links();
        QCOMPARE(link_rows(database), QStringList());
    }

    void failing_link_data() { TestDatabase::addKinds(); }
    void failing_link()
    {
        HALL_FIXTURE_OPEN();
        QVERIFY(database.exec("DROP TABLE t_object_design_link"));
        // Cleared so that the count below covers only the three calls that follow.
        TScreenLog::instance().clear();
        for (const int mode : {1, 0, -1})
            QVERIFY(!set_object_order_link(1, 10, mode));
        // One log line for each failed call: a caller gets false and the reason goes to the log.
        QCOMPARE(TScreenLog::instance().lines().size(), 3);
        // Clearing all links reports the same failure differently, by throwing, so its callers
        // have to catch.
        QVERIFY_THROWS_EXCEPTION(std::exception, clear_object_links());
    }

    // Each row pairs an arrangement with the status expected at table 1: 0 free, 1 occupied, 2 an
    // own session about to end, 3 booked.
    void status_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("arrangement");
        QTest::addColumn<bool>("game");
        QTest::addColumn<int>("expected");
        // The order of the values must match the columns declared above. The arrangement travels
        // as an int because its column is declared as one.
        const auto add = [](const QString &kind, const char *name, setup arrangement, bool game, int expected) {
            TestDatabase::newRow(kind, name) << int(arrangement) << game << expected;
        };
        for (const QString &kind : TestDatabase::kinds()) {
            add(kind, "free", setup::none, false, 0);
            add(kind, "linked order", setup::link, false, 1);
            add(kind, "linked order, game", setup::link, true, 1);
            // Status 2 needs three things together: game mode, the waiter's own session and an end
            // close by. The next three rows each take one of them away and fall back to 1.
            add(kind, "own session 3 min from its end, game", setup::own_session_3_min, true, 2);
            add(kind, "own session 3 min from its end, of", setup::own_session_3_min, false, 1);
            add(kind, "open end, game", setup::own_open_end, true, 1);
            add(kind, "another's session 3 min from its end, game", setup::other_session_3_min, true, 1);
            add(kind, "booked today", setup::booking_today, false, 3);
            add(kind, "booking ended", setup::booking_ended, false, 0);
            add(kind, "booked tomorrow", setup::booking_tomorrow, false, 0);
            add(kind, "booked at another point", setup::booking_other_point, false, 0);
        }
    }
    void status()
    {
        QFETCH(int, arrangement);
        QFETCH(bool, game);
        QFETCH(int, expected);
        HALL_FIXTURE_OPEN();
        QVERIFY2(arrange(hall, setup(arrangement)), qPrintable(database.lastError()));
        THallMapReader reader(game);
        QCOMPARE(reader.status(1), expected);
        // Nothing was put at table 2, so whatever table 1 holds must not leak into its status.
        QCOMPARE(reader.status(2), 0);
    }

    void orders_text_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("game");
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("minutes_left");   // a session of order 12 ending then; -1 an open end, 0 none
        QTest::addColumn<QString>("expected");
        const auto add = [](const QString &kind, const char *name, bool game, int client, const QString &note,
                            int minutes_left, const QString &expected) {
            TestDatabase::newRow(kind, name) << game << client << note << minutes_left << expected;
        };
        // Own orders are sorted as numbers; as text, 10 would come before 3. The other waiter has
        // two orders linked, yet the name appears once and without numbers.
        const QString links = "(№ 3,5,10)\r\n(Ольга)\r\n";
        for (const QString &kind : TestDatabase::kinds()) {
            // Without a session the text is the links alone. In the next row 70 minutes left read
            // as 1 hour 10 minutes, and the note stands in quotes after the order number.
            add(kind, "links in number order", false, 1, "", 0, links);
            add(kind, "session with a note", true, HallFixture::cash_client, "VIP", 70,
                "(СЧЕТ: №12 : \"VIP\")\r\n Ост: 1ч. : 10м." + links);
            add(kind, "session without a note", true, HallFixture::cash_client, "", -1, "(СЧЕТ: №12)\r\n" + links);
            // A named client takes the place of the note: VIP is stored with the order but not
            // shown. With an open end there is no line of remaining time either.
            add(kind, "session of a client", true, HallFixture::client, "VIP", -1,
                "(СЧЕТ: №12 : Иванова Анна)\r\n" + links);
            add(kind, "session of an unknown client", true, 99, "", -1, "(СЧЕТ: №12 : НЕ ВЫБРАНО)\r\n" + links);
            // The same session as in the "with a note" row; with game off only the links remain.
            add(kind, "sessions not shown outside game", false, HallFixture::cash_client, "VIP", 70, links);
        }
    }
    void orders_text()
    {
        QFETCH(bool, game);
        QFETCH(int, client);
        QFETCH(QString, note);
        QFETCH(int, minutes_left);
        QFETCH(QString, expected);
        HALL_FIXTURE_OPEN();
        // Linked out of order on purpose, so that the sorted 3,5,10 cannot come from the order of
        // insertion.
        for (const QString number : {"5", "10", "3"})
            QVERIFY(hall.link(1, hall.order(number)));
        QVERIFY(hall.link(1, hall.order("7", HallFixture::other_waiter)));
        QVERIFY(hall.link(1, hall.order("8", HallFixture::other_waiter)));
        // A closed order and one of an earlier shift stand at no table.
        const int closed = hall.order("20");
        QVERIFY(database.exec("UPDATE d_order SET closed=1 WHERE id=?", {closed}));
        QVERIFY(hall.link(1, closed));
        const int earlier = hall.order("21");
        QVERIFY(database.exec("UPDATE d_order SET changeid=? WHERE id=?", {HallFixture::shift - 1, earlier}));
        QVERIFY(hall.link(1, earlier));
        if (minutes_left != 0) {
            const int session_order = hall.order("12", HallFixture::waiter, client, note);
            // The 30 spare seconds keep the remainder at 70 whole minutes even if some seconds
            // pass before the text is read: 60 * 70 + 30 = 4230 seconds. A negative value gives an
            // invalid time, an open end.
            QVERIFY(hall.session(1, session_order,
                                 minutes_left > 0 ? hall.now.addSecs(60 * minutes_left + 30) : QDateTime()));
        }
        THallMapReader reader(game);
        QCOMPARE(reader.orders_text(1), expected);
        QCOMPARE(reader.orders_text(2), QString());
    }

    void session_reads_data() { TestDatabase::addKinds(); }
    void session_reads()
    {
        HALL_FIXTURE_OPEN();
        const int order = hall.order("4");
        QVERIFY(hall.session(2, order, QDateTime(), 9));
        // Two flags at the same table for different orders, so that the deletion below shows it
        // goes by order and not by table.
        QVERIFY(database.exec("INSERT INTO t_order_object_tarif_link_finished (orderid,objectid) VALUES (?,2),(?,2)",
                              {order, order + 1}));
        QCOMPARE(std::tuple(object_in_game(2), get_object_tarif_id(2), get_orderid_in_game(2), order_in_game(order)),
                 std::tuple(true, 9, order, true));
        // Where no session runs, the ids read as 0 and the questions as false; no error is raised.
        QCOMPARE(std::tuple(object_in_game(1), get_object_tarif_id(1), get_orderid_in_game(1), order_in_game(order + 1)),
                 std::tuple(false, 0, 0, false));
        clear_session_finished_flag(order);
        QCOMPARE(hall.count("t_order_object_tarif_link_finished"), 1);
        QCOMPARE(hall.count("t_order_object_tarif_link_finished", "orderid=?", {order}), 0);
        // The order screen's hook raises what the notice shows.
        QVERIFY(database.exec("DROP TABLE t_order_object_tarif_link_finished"));
        // The plain deletion lets the exception out, while clear_session_finished_flag below meets
        // the same failure and turns it into one notice.
        QVERIFY_THROWS_EXCEPTION(std::exception, delete_session_finished_flag(order));
        TPromptSeam seam;
        clear_session_finished_flag(order);
        QCOMPARE(seam.shown.size(), 1);
        // Only the fixed beginning is compared; what follows it is left open.
        QVERIFY(seam.shown[0].text.startsWith("Ошибка в запросе удаления флага об окончании сессии... "));
    }

    void order_status_data()
    {
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("printed");
        QTest::addColumn<double>("sum_from_client");
        QTest::addColumn<QString>("expected");
        // The rows fix the precedence: closed wins over everything, then printed, then money
        // received. With 50 received, an unprinted order is prepaid, but a printed one reads as
        // printed.
        QTest::newRow("paid") << 1 << 1 << 100.0 << "Оплачен";
        QTest::newRow("open") << 0 << 0 << 0.0 << "Открыт";
        QTest::newRow("prepaid") << 0 << 0 << 50.0 << "Предоплата";
        QTest::newRow("printed") << 0 << 1 << 50.0 << "Распечатан";
    }
    void order_status()
    {
        QFETCH(int, closed);
        QFETCH(int, printed);
        QFETCH(double, sum_from_client);
        QFETCH(QString, expected);
        QCOMPARE(hall_order_status(closed, printed, sum_from_client), expected);
    }

    void colours()
    {
        // The number holds blue in its high byte and red in its low one: 0xBAD885 gives red 0x85,
        // green 0xD8, blue 0xBA.
        QCOMPARE(windows_colour(0xBAD885), QColor(0x85, 0xD8, 0xBA));
        QCOMPARE(hall_status_style(3).caption, QString("Бронь"));
        QCOMPARE(windows_colour(hall_status_style(3).border), QColor(0x80, 0, 0));
    }
};

KUMBREX_TEST_MAIN(TestHallLinks)
#include "tst_hall_links.moc"
