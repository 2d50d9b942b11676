// The client base's reads on both kinds of database on a fixed clock: the discounts valid here now (cumulative
// levels, time windows, weekdays, client, folder and point links), one discount by id, and the client search by
// name, card and phone.
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "venue/ClientQueries.h"

#include <QtTest>

namespace {

// Ids next to these serve as strangers: client + 1 is a client the discounts must not apply to,
// and other_point + 1 is a third point that holds a sum but no discount. Keep 11 and 103 free if
// new constants are added.
constexpr int point = 101;
constexpr int other_point = 102;
constexpr int client = 10;
constexpr int folder = 2;

const QStringList client_tables = {"s_clients", "s_discount", "t_discount_ap", "t_discount_clients",
                                   "t_discount_time", "r_client_sum", "s_certificates", "d_balance_total"};

// Wednesday 23 December 2026, 14:30.
const QDateTime fixed_now(QDate(2026, 12, 23), QTime(14, 30));

// The clock of the discount windows: the workstation's on SQLite, the server's NOW() on MySQL.
void fix_clock(TestDatabase &database, const QDateTime &now)
{
    // The lambda captures now by value, so the clock stays valid after this function returns. It
    // remains set until cleanup() puts the real clock back.
    venue_clock = [now] { return now; };
    if (database.kind() != "sqlite") {
        // The wall-clock digits are relabelled as UTC and the session zone is set to +00:00, so
        // NOW() reads 14:30 whatever zone the machine or server is in. Both SET statements act on
        // the session, so they must run on the connection that later does the reads.
        const qint64 seconds = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
        QVERIFY(database.exec("SET time_zone = '+00:00'"));
        QVERIFY(database.exec("SET timestamp = " + QString::number(seconds)));
    }
}

// A discount: id, cumulative level (0 for none), the client it is linked to and the point it is valid at.
struct discount_row
{
    int id;
    // Also decides the cumulative flag in add_discount: 10000 is stored with flag 1, 0 with flag
    // 0.
    int level = 0;
    // Holds a client id, a folder id or -1 for every client; all three go into the same clientid
    // column.
    int linked = client;
    int at = point;
};

// A window of a discount: from, to (days from now), time of day, and the flags of Monday .. Sunday.
struct window_row
{
    int discount;
    int from_day, to_day;
    QString start, end;
    // Must hold exactly seven flags, because add_window appends them to a statement with a fixed
    // number of placeholders.
    QList<int> days = {1, 1, 1, 1, 1, 1, 1};
};

struct discount_case
{
    const char *name;
    QList<discount_row> discounts;
    QList<window_row> windows;
    double sum_here;
    // Ids in the order the query must return them: the lists are compared element by element, so a
    // different order fails too.
    QList<int> expected;
};

const QList<discount_case> &discount_cases()
{
    // At 60000 both levels are reached, yet just the highest counts, so the answer is {2}. With
    // the window of discount 2 closed the answer is empty: the read must not fall back to the
    // 10000 level. At 20000 the 50000 level is out of reach and discount 1 remains.
    static const QList<discount_case> cases = {
        {"levels 10000 and 50000 at 60000", {{1, 10000, -1}, {2, 50000, -1}}, {}, 60000, {2}},
        {"the reached level's window closed", {{1, 10000, -1}, {2, 50000, -1}},
         {{2, -1, 1, "18:00:00", "20:00:00"}}, 60000, {}},
        {"a level above the sum", {{1, 10000, -1}, {2, 50000, -1}}, {}, 20000, {1}},
        {"two windows, one open", {{3}},
         {{3, -1, 1, "08:00:00", "10:00:00"}, {3, -1, 1, "14:00:00", "15:00:00"}}, 0, {3}},
        {"the only window closed", {{4}}, {{4, -1, 1, "15:00:00", "16:00:00"}}, 0, {}},
        {"a window not begun", {{4}}, {{4, 1, 5, "00:00:00", "23:59:59"}}, 0, {}},
        {"a window ended", {{4}}, {{4, -5, -1, "00:00:00", "23:59:59"}}, 0, {}},
        {"no windows", {{5}}, {}, 0, {5}},
        {"none", {}, {}, 0, {}},
        {"linked by client, folder and every client", {{6, 0, client}, {7, 0, folder}, {8, 0, -1}}, {}, 0, {6, 7, 8}},
        {"another client's", {{9, 0, client + 1}}, {}, 0, {}},
        {"another point's", {{9, 0, -1, other_point}}, {}, 0, {}},
    };
    return cases;
}

// Writes the discount with one point link and one client link, reusing the discount's id as the id
// of both link rows. The && chain stops at the first failed insert, so lastError() still describes
// that one.
bool add_discount(TestDatabase &database, const discount_row &row)
{
    return database.exec("INSERT INTO s_discount (id,name,percentvalue,useCumulativeDiscount,sumForCumulativeDiscount)"
                         " VALUES (?,?,?,?,?)",
                         {row.id, "Скидка " + QString::number(row.id), row.id, int(row.level > 0), row.level})
           && database.exec("INSERT INTO t_discount_ap (id,discountid,apid) VALUES (?,?,?)", {row.id, row.id, row.at})
           && database.exec("INSERT INTO t_discount_clients (id,discountid,clientid) VALUES (?,?,?)",
                            {row.id, row.id, row.linked});
}

// The window's id is passed separately from the discount's, since one discount may own several
// windows.
bool add_window(TestDatabase &database, int id, const window_row &row)
{
    // Days count from fixed_now, not from the clock set by fix_clock: 1 gives "2026-12-24
    // 00:00:00" and -1 gives "2026-12-22 00:00:00". The stored end is the midnight that begins the
    // day.
    const auto day = [](int days) { return fixed_now.date().addDays(days).toString("yyyy-MM-dd") + " 00:00:00"; };
    QVariantList values = {id, row.discount, day(row.from_day), day(row.to_day), row.start, row.end};
    // Six values plus seven flags fill the thirteen placeholders; the flags go in Monday first,
    // into the columns one to seven.
    for (const int flag : row.days)
        values << flag;
    return database.exec("INSERT INTO t_discount_time (id,discountid,datebegin,dateend,timestart,timeend,"
                         "one,two,three,four,five,six,seven) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                         values);
}

// The client in its folder, with sums here (at the points of its discounts) and elsewhere.
bool add_client(TestDatabase &database, double sum_here)
{
    // The second statement writes two sums for the same client: sum_here at point 101 and 5000 at
    // point 103.
    return database.exec("INSERT INTO s_clients (id,parentid,isgroup,name) VALUES (?,?,0,'Клиент')", {client, folder})
           && database.exec("INSERT INTO r_client_sum (id,clientid,idap,summa) VALUES (1,?,?,?),(2,?,?,5000)",
                            {client, point, sum_here, client, other_point + 1});
}

QList<int> ids(const QList<discount_struct> &discounts)
{
    QList<int> result;
    for (const discount_struct &discount : discounts)
        result << discount.discount_id;
    return result;
}

QList<int> valid_now(TestDatabase &database)
{
    // The client's sum is read back from the database instead of being taken from the case, so the
    // whole path is tested: stored sums, client_sum, the holder, the reached level, then the valid
    // discounts. add_client must have run before.
    const client_details details = read_client_details(database.db(), client, folder);
    const discount_holder holder{client, folder, point, details.client_sum};
    return ids(valid_discounts(database.db(), holder, cumulative_level(database.db(), holder)));
}

QList<int> found(TestDatabase &database, const QString &type, const QString &text)
{
    // Fields other than the filter and its type keep the defaults of the request.
    client_list_request request;
    request.filter_type = type;
    request.filter = text;
    QList<int> result;
    for (const client_row &row : list_clients(database.db(), request))
        result << row.client_id;
    return result;
}

}

class TestClientQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        program_dir = qEnvironmentVariable("KUMBREX_PROGRAM_DIR");
        // Matches the point that valid_now puts into the holder, so code reading the global and
        // code reading the holder agree.
        point_id = point;
    }

    // Qt Test runs this after each data row, including a failed one, so a fixed clock can't leak
    // into the next.
    void cleanup() { venue_clock = [] { return QDateTime::currentDateTime(); }; }

    void discounts_data()
    {
        QTest::addColumn<QString>("kind");
        // Passing an index instead of the case itself spares discount_case a meta-type
        // registration.
        QTest::addColumn<int>("index");
        for (const QString &kind : TestDatabase::kinds())
            for (int i = 0; i < discount_cases().size(); ++i)
                TestDatabase::newRow(kind, discount_cases()[i].name) << i;
    }
    void discounts()
    {
        QFETCH(int, index);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.applySchema(client_tables), qPrintable(database.lastError()));
        // Needs the open database, because the kind decides whether the session's time is set as
        // well.
        fix_clock(database, fixed_now);
        const discount_case &current = discount_cases()[index];
        QVERIFY(add_client(database, current.sum_here));
        for (const discount_row &row : current.discounts)
            QVERIFY2(add_discount(database, row), qPrintable(database.lastError()));
        // i + 1 keeps window ids distinct even within one discount: the two windows of discount 3
        // become rows 1 and 2.
        for (int i = 0; i < current.windows.size(); ++i)
            QVERIFY2(add_window(database, i + 1, current.windows[i]), qPrintable(database.lastError()));
        QCOMPARE(valid_now(database), current.expected);
    }

    // DAYOFWEEK 1 is Sunday: the flag of the clock's own day opens the window, the next day's does not.
    void weekdays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("weekday");
        // The C locale gives the same English row names on every machine; its day 1 is Monday, as
        // in QDate.
        for (const QString &kind : TestDatabase::kinds())
            for (int weekday = 1; weekday <= 7; ++weekday)
                TestDatabase::newRow(kind, QLocale::c().dayName(weekday)) << weekday;
    }
    void weekdays()
    {
        QFETCH(int, weekday);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.applySchema(client_tables), qPrintable(database.lastError()));
        // Moves within the week of fixed_now, a Wednesday (3): weekday 1 gives 1 - 3 = -2, Monday
        // 21 December, and weekday 7 gives +4, Sunday 27 December.
        const QDate date = fixed_now.date().addDays(weekday - fixed_now.date().dayOfWeek());
        fix_clock(database, QDateTime(date, fixed_now.time()));
        QVERIFY(add_client(database, 0));
        QList<int> today(7, 0);
        QList<int> tomorrow(7, 0);
        today[weekday - 1] = 1;
        // The remainder wraps the week: Monday (1) sets index 1, Tuesday, while Sunday (7) sets
        // index 0, Monday.
        tomorrow[weekday % 7] = 1;
        for (const int id : {1, 2})
            QVERIFY(add_discount(database, {id}));
        // Thirty days either way and the full day cover all seven tested dates, so the two
        // discounts differ in their weekday flags alone.
        QVERIFY(add_window(database, 1, {1, -30, 30, "00:00:00", "23:59:59", today}));
        QVERIFY(add_window(database, 2, {2, -30, 30, "00:00:00", "23:59:59", tomorrow}));
        QCOMPARE(valid_now(database), QList<int>({1}));
    }

    // One discount with its certificate's sum and every field; an unknown or another point's id gives zeros.
    void discount_by_id_data() { TestDatabase::addKinds(); }
    void discount_by_id()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.applySchema(client_tables), qPrintable(database.lastError()));
        // Written directly because add_discount fills just five of these columns. The percent, 12,
        // differs from the id, 7, so a mix-up of the two would show.
        QVERIFY(database.exec("INSERT INTO s_discount (id,name,percentvalue,usePositionDiscount,usecertificates,"
                              "certificateid,useCumulativeDiscount,sumForCumulativeDiscount,usesumdiscount,sumvalue,"
                              "usegiftsinfastfood,usebalanceincafe) VALUES (7,'Карта',12,1,1,3,1,10000,1,250,1,1)"));
        QVERIFY(database.exec("INSERT INTO s_certificates (id,name,sum) VALUES (3,'Сертификат',5000)"));
        // Linked to every client, so the point is the sole reason for discount 8 to be refused.
        QVERIFY(add_discount(database, {8, 0, -1, other_point}));
        QVERIFY(database.exec("INSERT INTO t_discount_ap (id,discountid,apid) VALUES (20,7,?)", {point}));
        QVERIFY(database.exec("INSERT INTO t_discount_clients (id,discountid,clientid) VALUES (20,7,-1)"));
        const discount_struct card = read_discount(database.db(), 7, point);
        QCOMPARE(card.discount_id, 7);
        QCOMPARE(card.name, QString("Карта"));
        QCOMPARE(card.percentvalue, 12);
        QCOMPARE(card.usePositionDiscount, 1);
        QCOMPARE(card.usecertificates, 1);
        QCOMPARE(card.certificateid, 3);
        QCOMPARE(card.useCumulativeDiscount, 1);
        QCOMPARE(card.sumForCumulativeDiscount, 10000);
        QCOMPARE(card.usesumdiscount, 1);
        QCOMPARE(card.sumvalue, 250);
        QCOMPARE(card.certificate_sum, 5000.0);
        QCOMPARE(card.use_gifts_in_fastfood, 1);
        QCOMPARE(card.use_balance_in_cafe, 1);
        // Id 9 was never written; id 8 exists, but at point 102.
        for (const int id : {9, 8}) {
            const discount_struct none = read_discount(database.db(), id, point);
            QCOMPARE(none.discount_id, 0);
            QCOMPARE(none.name, QString());
            QCOMPARE(none.percentvalue, 0);
        }
    }

    // Clients written as a new client is written locally; the search copies make the embedded search work.
    void search_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        // Expected ids are kept per database kind because the "123" search differs: SQLite finds
        // the phone "+7 (1)2-3" by its digits, while MySQL finds nothing.
        QTest::addColumn<QList<int>>("sqlite");
        QTest::addColumn<QList<int>>("mysql");
        const QList<int> anna = {20};
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "lower-case Cyrillic name") << "fio" << "иванова" << anna << anna;
            TestDatabase::newRow(kind, "deleted absent") << "fio" << "иван" << anna << anna;
            TestDatabase::newRow(kind, "digits in order") << "tel" << "123" << anna << QList<int>();
            TestDatabase::newRow(kind, "phone part") << "tel" << "2-3" << anna << anna;
            // Taken as a wildcard, % would match every phone; the empty result shows it is
            // searched for literally.
            TestDatabase::newRow(kind, "LIKE marks typed") << "tel" << "%" << QList<int>() << QList<int>();
            TestDatabase::newRow(kind, "card exact") << "card" << "111" << anna << anna;
            TestDatabase::newRow(kind, "card part") << "card" << "11" << QList<int>() << QList<int>();
            TestDatabase::newRow(kind, "deleted card") << "card" << "333" << QList<int>() << QList<int>();
        }
    }
    void search()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QList<int>, sqlite);
        QFETCH(QList<int>, mysql);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.applySchema(client_tables), qPrintable(database.lastError()));
        // Client 21's phone, "321", has the digits of "123" in another order and must not match.
        // Client 22 would match "иван", "123" and card "333", so its absence from the results can
        // come only from the deletion mark.
        const QList<new_client_row> clients = {
            {20, 0, "Иванова Анна", "+7 (1)2-3", "111", {}, "ул. Абая", QDate(1990, 3, 15)},
            {21, 0, "Петров", "321", "222", {}, {}, QDate(1985, 1, 1)},
            {22, 0, "Иванов Удалённый", "123", "333", {}, {}, QDate(1985, 1, 1)},
        };
        for (const new_client_row &row : clients)
            insert_client(database.db(), row);
        QVERIFY(database.exec("UPDATE s_clients SET mark_deleted = 1 WHERE id = 22"));
        QCOMPARE(found(database, type, text), database.kind() == "sqlite" ? sqlite : mysql);
    }
};

KUMBREX_TEST_MAIN(TestClientQueries)
#include "tst_client_queries.moc"
