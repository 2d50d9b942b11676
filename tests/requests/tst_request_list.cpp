// The request list's data side: the condition sent for each filter, the day's rows from the emulator on both
// database kinds, a malformed line, and the shop import's fields.
#include "BackofficeTest.h"
#include "OrderFixture.h"
#include "RequestFixture.h"
#include "TestEnvironment.h"

#include "backroom/RequestList.h"
#include "core/cloud/U_DM_HTTP.h"

#include <QtTest>

#include <stdexcept>

using namespace RequestFixture;

namespace {

// This date clause ends each expected condition and matches a request either created on 1 February
// 2024 or wanted on it. It starts without a space: after a status clause it follows the closing
// quote directly, and the cases without a status add the space themselves.
const QString when = "and (DATE_FORMAT(df.create_dt,\"%d.%m.%Y\")=\"01.02.2024\" OR "
                     "DATE_FORMAT(df.dt,\"%d.%m.%Y\")=\"01.02.2024\")";

// Flattens each row to "id:status:order", such as "1:Необработано:0", so that one comparison
// covers the values, the number of rows and their order.
QStringList ids(const QVector<RequestList::row> &rows)
{
    QStringList out;
    for (const RequestList::row &row : rows)
        out << QString::number(row.id) + ":" + row.system_status + ":" + QString::number(row.order_id);
    return out;
}

}

// Follows the list's data along its path: param builds the condition, fetch sends it and returns
// the answer as text, and read_rows turns that text into rows. The import is separate and is
// judged by the request it leaves in the emulator's log.
class TestRequestList : public TBackofficeTest
{
    Q_OBJECT

private slots:
    void param_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        using namespace RequestList;
        // Pairs each filter with the value of "closed" it must produce, so the loop below checks
        // both status forms for the four filters that differ in nothing else.
        const QList<std::pair<int, QString>> closed = {
            {unprocessed, "0"}, {processed, "1"}, {printed, "2"}, {paid, "3"}};
        for (const auto &[tag, value] : closed) {
            QTest::newRow(qPrintable("closed " + value + ", status 2"))
                << tag << 2 << "df.ap_id=5 and closed=" + value + " and rs.id=\"2\"" + when;
            // Status 0 stands for no choice of status: the rs.id clause is left out altogether
            // instead of comparing with 0.
            QTest::newRow(qPrintable("closed " + value + ", every status"))
                << tag << 0 << "df.ap_id=5 and closed=" + value + " " + when;
        }
        // This filter looks at the point that created the request, create_ap_id, instead of the
        // one that fulfils it, and has no "closed" clause.
        QTest::newRow("made here, status 2") << int(assigned) << 2 << "df.create_ap_id=5 and rs.id=\"2\"" + when;
        QTest::newRow("made here, every status") << int(assigned) << 0 << "df.create_ap_id=5 " + when;
        // A status of 2 is passed here on purpose: with this filter neither rs.id nor "closed" may
        // appear in the condition.
        QTest::newRow("all ignores the status") << int(all) << 2 << "df.ap_id=5 " + when;
    }
    void param()
    {
        QFETCH(int, filter);
        QFETCH(int, status);
        QFETCH(QString, expected);
        QCOMPARE(RequestList::param(filter, 5, status, QDate(2024, 2, 1)), expected);
    }

    // The demo's requests by filter on a day; "tomorrow" finds the request made today for tomorrow.
    void load_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("rows");
        using namespace RequestList;
        // The kind is the first column and is given to newRow, so the values streamed after it
        // begin with the filter.
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "unprocessed") << int(unprocessed) << 0 << QStringList{"1:Необработано:0"};
            TestDatabase::newRow(kind, "all") << int(all) << 0
                                              << QStringList{"1:Необработано:0", "2:Обработано:0"};
            // Request 3 appears here but not under "all", because this filter selects by the
            // creating point and "all" by the fulfilling one.
            TestDatabase::newRow(kind, "made here") << int(assigned) << 0
                                                    << QStringList{"1:Необработано:0", "2:Обработано:0",
                                                                   "3:Необработано:0"};
            // Only request 1 has its wanted date moved to tomorrow by the test. It was also
            // created today, so the OR in the date clause finds it on both days.
            TestDatabase::newRow(kind, "wanted tomorrow, listed tomorrow") << int(all) << 1 << QStringList{"1:Необработано:0"};
            TestDatabase::newRow(kind, "nothing the day after") << int(all) << 2 << QStringList{};
        }
    }
    void load()
    {
        QFETCH(int, filter);
        QFETCH(int, days);
        QFETCH(QStringList, rows);
        TEST_DATABASE_OPEN(database);
        QVERIFY(reset(backoffice));
        // Request 1 is wanted tomorrow.
        const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyy-MM-dd") + " 18:00:00";
        // Only the id and the new date are sent. The row keeps its creation date and its state,
        // which is why request 1 is still expected among today's unprocessed ones.
        QVERIFY(backoffice.control({"action=put_row", "table=df_request",
                                    "row={\"id\":1,\"dt\":\"" + tomorrow + "\"}"}));
        QVector<RequestList::row> read;
        // Point 101 with status 0 leaves the filter and the day as the only things that vary
        // between the data rows.
        RequestList::read_rows(
            RequestList::fetch(RequestList::param(filter, 101, 0, QDate::currentDate().addDays(days))), read);
        QCOMPARE(ids(read), rows);
    }

    // A condition in none of the list's forms is refused, not run.
    void foreign_condition()
    {
        TestDatabase database("sqlite");
        QVERIFY(database.open());
        QVERIFY(reset(backoffice));
        QCOMPARE(RequestList::fetch("1=1"), QString("error"));
        // The beginning and the date clause are both in a permitted form and only the part between
        // them is foreign, so checking just the start or the end of the condition would let this
        // one through.
        QCOMPARE(RequestList::fetch("df.ap_id=101 OR 1=1 " + when), QString("error"));
    }

    void malformed_line()
    {
        QVector<RequestList::row> rows;
        // The answer holds one JSON object per line. The first is good and has the text "null" as
        // its order, the second has an id that is not a number, and the third is good again but
        // comes after the bad one.
        const QString answer = "{\"id\":\"7\",\"client_id\":\"3\",\"ap_id\":\"101\",\"closed\":\"0\",\"order_id\":\"null\"}\n"
                               "{\"id\":\"x8\",\"client_id\":\"3\",\"ap_id\":\"101\",\"closed\":\"0\"}\n"
                               "{\"id\":\"9\",\"client_id\":\"3\",\"ap_id\":\"101\",\"closed\":\"0\"}";
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RequestList::read_rows(answer, rows));
        // Rows are added as they are read, so the one before the bad line stays in the vector
        // after the exception and the one after it is never reached. A caller that catches the
        // exception holds a partial list.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].id, 7);
        // Both the text "null" in the answer and a request without an order come out as 0.
        QCOMPARE(rows[0].order_id, 0);
    }

    // The import's fields and start on both kinds: the shift's opening, or now without a shift.
    void import_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shift");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "a shift") << true;
            TestDatabase::newRow(kind, "no shift") << false;
        }
    }
    void import()
    {
        QFETCH(bool, shift);
        ORDER_FIXTURE_OPEN();
        QVERIFY(reset(backoffice));
        QVERIFY(DM_HTTP->auth(database.db()));
        // The time is well away from midnight and has seconds, so a start cut to the day cannot be
        // mistaken for the full opening time.
        const QDateTime opened(QDate(2026, 12, 26), QTime(22, 15, 30));
        if (shift)
            QVERIFY(database.exec("INSERT INTO d_changes (id,idautomated_point,dtopen) VALUES (1,101,?)",
                                  {opened.toString("yyyy-MM-dd hh:mm:ss")}));
        // Taken before the call, so it can be slightly earlier than the moment the import uses.
        // Only its date is compared below.
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(RequestList::send_import(), QString());
        const QList<TestBackoffice::Request> sent = backoffice.requests("/company/ajax.php");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].fieldNames(), QStringList({"class", "method", "dtfom", "apid", "cr_apid", "emp"}));
        const QDateTime start = shift ? opened : now;
        // The two kinds send different forms. For the shift above, SQLite gives "2026-12-26
        // 00:00:00" and the other kind "2026.12.26 22:15:30", with dots and the time.
        const QString expected = kind == "sqlite" ? start.toString("yyyy-MM-dd") + " 00:00:00"
                                                  : start.toString("yyyy.MM.dd hh:mm:ss");
        // Without a shift the other kind sends the current second, which may have moved on since
        // "now" was read, so that one combination is not compared.
        if (shift || kind == "sqlite")
            QCOMPARE(sent[0].field("dtfom"), expected);
        QCOMPARE(QStringList({sent[0].field("class"), sent[0].field("method"), sent[0].field("apid"),
                              sent[0].field("cr_apid"), sent[0].field("emp")}),
                 QStringList({"OpenCartModule", "GetOrders", "101", "101", "5"}));
        // Without the internet nothing goes out.
        QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "answer", "no"));
        QCOMPARE(RequestList::send_import(), QString("Отсутствует интеренет соединение..."));
        // The count is still the one from the first import, which shows that the second call
        // stopped at the internet check.
        QCOMPARE(backoffice.requests("/company/ajax.php").size(), 1);
    }
};

KUMBREX_TEST_MAIN(TestRequestList)
#include "tst_request_list.moc"
