#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QtTest>

namespace {

// 26.12.2026 is a Saturday.
QDateTime at(int day, const QString &time)
{
    return QDateTime(QDate(2026, 12, day), QTime::fromString(time, Qt::ISODate));
}

struct session_case
{
    const char *name;
    int tarif_id;   // the table's tariff; the table has the same id
    QDateTime start, finish;
    double price, avg_price, minutes;
};

// Per-minute prices worked out by hand: 200/60 = 3.333.., 300/60 = 5, 600/60 = 10; the sum rounded to three
// decimals with ties to even, the average the sum over the minutes.
const QList<session_case> sessions = {
    {"59 seconds are no minute", 1, at(26, "21:58:00"), at(26, "21:58:59"), 0, 0, 0},
    // 21:59 at 200/60, 22:00 (start included) to 22:02 at 300/60: 18.3333.., average 4.5833..
    {"minute ending on a window's start", 1, at(26, "21:58:00"), at(26, "22:02:00"), 18.333, 4.583, 4},
    // 23:58 and 23:59 (end included) at 300/60, 00:00 and 00:01 at the default.
    {"minute ending on a window's end", 1, at(26, "23:57:00"), at(27, "00:01:00"), 16.667, 4.167, 4},
    // Minutes ending 23:58:30 (in) and 23:59:30 (past the end 23:59:00: the default).
    {"window end to the second", 1, at(26, "23:57:30"), at(26, "23:59:45"), 8.333, 4.167, 2},
    {"night window across midnight", 2, at(26, "23:58:00"), at(27, "00:02:00"), 40, 10, 4},
    // The night window comes first by id; the overlapping 01:00-01:30 window at 900/60 is not used.
    {"night window at 01:15", 2, at(27, "01:13:00"), at(27, "01:16:00"), 30, 10, 3},
    // 01:59 in; 02:00 (end excluded) and 02:01 at the default.
    {"night window end excluded", 2, at(27, "01:58:00"), at(27, "02:01:00"), 16.667, 5.556, 3},
    // 22:00 (start excluded) at the default, 22:01 in.
    {"night window start excluded", 2, at(26, "21:59:00"), at(26, "22:01:00"), 13.333, 6.667, 2},
    // Saturday's window for 23:59 (2), Sunday's minutes at the default (1).
    {"each minute its own weekday", 3, at(26, "23:58:00"), at(27, "00:02:00"), 5, 1.25, 4},
    {"no s_tarifs row", 4, at(26, "10:00:00"), at(26, "10:03:00"), 0, 0, 3},
    {"interval 0 in the default", 5, at(26, "10:00:00"), at(26, "10:03:00"), 0, 0, 3},
    // 09:59 at the default 1, 10:00 to 10:02 in a window of interval 0.
    {"interval 0 in a window", 6, at(26, "09:58:00"), at(26, "10:02:00"), 1, 0.25, 4},
    // One minute at 1.0625: 1062.5 thousandths go to the even 1.062.
    {"tie at the third decimal", 8, at(26, "10:00:00"), at(26, "10:01:00"), 1.062, 1.062, 1},
    {"finish before the start", 1, at(26, "22:02:00"), at(26, "21:58:00"), 0, 0, 0},
};

bool seed_tariffs(TestDatabase &database)
{
    const QList<QVariantList> tariffs = {{1, 60, 200}, {2, 60, 200}, {3, 60, 60},  {5, 0, 100},
                                         {6, 60, 60},  {7, 60, 120}, {8, 1, 1.0625}, {10, 1, 1e308}};
    for (const QVariantList &tariff : tariffs)
        if (!database.exec("INSERT INTO s_tarifs (id, interval_default, price_default) VALUES (?,?,?)", tariff))
            return false;
    const QVariantList every_day = {1, 1, 1, 1, 1, 1, 1};
    const QVariantList saturday = {0, 0, 0, 0, 0, 1, 0};
    const QList<std::pair<QVariantList, QVariantList>> windows = {
        {{1, 1, 60, 300, "22:00:00", "23:59:00"}, every_day}, {{2, 2, 60, 600, "22:00:00", "02:00:00"}, every_day},
        {{3, 3, 60, 120, "00:00:00", "23:59:59"}, saturday},  {{4, 4, 60, 300, "00:00:00", "23:59:59"}, every_day},
        {{5, 5, 60, 300, "00:00:00", "23:59:59"}, every_day}, {{6, 6, 0, 500, "10:00:00", "11:00:00"}, every_day},
        {{7, 2, 60, 900, "01:00:00", "01:30:00"}, every_day}};
    for (const auto &[window, days] : windows)
        if (!database.exec("INSERT INTO t_tarifs (id, tarifid, `interval`, price, timeStart_tar, timeEnd_tar, mon, "
                           "tue, wed, thu, fri, sat, sun) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           window + days))
            return false;
    return true;
}

}

// The price of a timed session at a table, minute by minute by the tariff's windows.
class TestTarifPrice : public QObject
{
    Q_OBJECT

    bool prepare(TestDatabase &database)
    {
        return database.applySchema({"s_tarifs", "t_tarifs", "t_order_object_tarif_link"}) && seed_tariffs(database);
    }

private slots:
    void init()
    {
        get_object_tarif_id_slot = [](int object_id) { return object_id; };
    }

    void cleanup()
    {
        get_object_tarif_id_slot = nullptr;
    }

    void given_times_data()
    {
        TestDatabase::addKinds();
    }

    void given_times()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        for (const session_case &session : sessions) {
            double avg_price = -1;
            double minutes = -1;
            const double price =
                calc_tarif_sum(session.tarif_id, avg_price, minutes, true, session.start, session.finish);
            const QString got = QString("%1: %2, average %3, minutes %4")
                                    .arg(session.name)
                                    .arg(price, 0, 'g', 17)
                                    .arg(avg_price, 0, 'g', 17)
                                    .arg(minutes);
            QVERIFY2(price == session.price && avg_price == session.avg_price && minutes == session.minutes,
                     qPrintable(got));
        }

        // Two minutes at the largest price overflow the sum: nothing is charged, and the cashier is told.
        TPromptSeam seam;
        double avg_price = -1;
        double minutes = -1;
        QCOMPARE(calc_tarif_sum(10, avg_price, minutes, true, at(26, "10:00:00"), at(26, "10:02:00")), 0.0);
        QCOMPARE(avg_price, 0.0);
        QCOMPARE(minutes, 2.0);
        QCOMPARE(seam.shown.size(), 1);
        QVERIFY(seam.shown[0].text.startsWith("Ошибка расчета суммы по тарифу"));
    }

    void running_session_data()
    {
        TestDatabase::addKinds();
    }

    void running_session()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // Table 7 has played for five minutes and twenty seconds at 120 per hour.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-(5 * 60 + 20));
        QVERIFY2(database.exec("INSERT INTO t_order_object_tarif_link (object_id, dt) VALUES (?,?)",
                               {7, started.toString("yyyy-MM-dd HH:mm:ss")}),
                 qPrintable(database.lastError()));
        double avg_price = 0;
        double minutes = 0;
        QCOMPARE(calc_tarif_sum(7, avg_price, minutes, false), 10.0);
        QCOMPARE(avg_price, 2.0);
        QCOMPARE(minutes, 5.0);

        // Table 9 has no session: nothing to pay, the out values as they were.
        avg_price = 7.5;
        minutes = 42;
        QCOMPARE(calc_tarif_sum(9, avg_price, minutes, false), 0.0);
        QCOMPARE(avg_price, 7.5);
        QCOMPARE(minutes, 42.0);

        // Without the hall map no table has a tariff: every minute is free.
        get_object_tarif_id_slot = nullptr;
        QCOMPARE(calc_tarif_sum(7, avg_price, minutes, false), 0.0);
        QCOMPARE(minutes, 5.0);
    }
};

KUMBREX_TEST_MAIN(TestTarifPrice)
#include "tst_tarif_price.moc"
