// The client picker on a large point (SQLite): 100 000 clients in 200 folders with cards, phones, sums and points,
// 500 discounts each with an open and a closed time window, linked to folders or to every client.
// 1. A name, a phone and a card search into the picker's list, and the start folder's list, each beside a plain
//    read of the same rows.
// 2. Taking a client by card (price types, cumulative level, the discounts valid now), beside the plain reads of its
//    discount links.
// Last line: "clients/slowest_ms: X", X the slowest 95th percentile of the picker's work.
#include "BenchSupport.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestModules.h"

#include "core/database/ConnectionStatements.h"
#include "core/point/U_CONFIG.h"
#include "venue/ClientQueries.h"
#include "venue/U_FM_SELECT_CLIENT.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {

constexpr const char *bench = "bench_clients";
constexpr int clients = 100000;
constexpr int folders = 200;
// Folders and clients share the id column of s_clients, and the folders take ids 1 to 200.
// Starting the clients at 1001 keeps the two ranges apart; more than 1000 folders would collide
// with it.
constexpr int first_client = 1001;
constexpr int discounts = 500;
constexpr int runs = 40;

using BenchSupport::fail;
using BenchSupport::print;

// Pads the id to ten digits behind the prefix, so client 1001 gets "770000001001" and no two
// clients share a card.
QString card_of(int id)
{
    return QString("77%1").arg(id, 10, 10, QChar('0'));
}

// Cuts the id into overlapping parts: 51008 gives 08, 510 and 1008, so "+7 (708) 510-1008". The
// numbers differ for all seeded ids, but each four-digit ending belongs to ten clients.
QString phone_of(int id)
{
    return QString("+7 (7%1) %2-%3").arg(id % 100, 2, 10, QChar('0')).arg(id / 100 % 1000, 3, 10, QChar('0'))
        .arg(id % 10000, 4, 10, QChar('0'));
}

// s_clients, r_client_sum and s_discount are filled here but are not in the schema list below, so
// they must exist before the call.
void seed_clients(TestDatabase &db)
{
    QElapsedTimer clock;
    clock.start();
    if (!db.applySchema({"t_discount_ap", "t_discount_clients", "t_discount_time", "s_prices_types",
                         "s_prices_types_link", "d_balance_total", "c_key_bindings"}))
        fail(bench, db.lastError());
    // One transaction spans all the inserts. Without it SQLite would commit each row on its own,
    // and seeding several hundred thousand rows would take far longer.
    TTransaction transaction(db.db());
    TPreparedStatement client(db.db(), "INSERT INTO s_clients (id, parentid, isgroup, name, phone, shtrih, "
                                       "mark_deleted, search_client_name, search_client_phone) "
                                       "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)");
    for (int folder = 1; folder <= folders; ++folder) {
        const QString name = QString("Папка %1").arg(folder);
        // The search column holds the name already upper-cased by Qt, because SQLite's own case
        // folding covers only ASCII and these names are Cyrillic.
        client.run({folder, 0, 1, name, QVariant(), QVariant(), name.toUpper(), QVariant()});
    }
    TPreparedStatement sum(db.db(), "INSERT INTO r_client_sum (id, clientid, idap, summa) VALUES (?, ?, ?, ?)");
    TPreparedStatement balance(db.db(), "INSERT INTO d_balance_total (id, clientid, points, deposit) "
                                        "VALUES (?, ?, ?, ?)");
    for (int i = 0; i < clients; ++i) {
        const int id = first_client + i;
        const QString name = QString("Клиент %1 Иванов").arg(id);
        const QString phone = phone_of(id);
        // Clients are dealt round the folders, 500 to each. The client with i = 50007 has id 51008
        // and lands in folder 8, with a sum of 51007, 207 points and a deposit of 7.
        client.run({id, 1 + i % folders, 0, name, phone, card_of(id), name.toUpper(), phone.toUpper()});
        sum.run({id, id, OrderFixture::point, 1000 + i % 60000});
        balance.run({id, id, i % 300, i % 5000});
    }
    TPreparedStatement discount(db.db(), "INSERT INTO s_discount (id, name, percentvalue, useCumulativeDiscount, "
                                         "sumForCumulativeDiscount) VALUES (?, ?, ?, ?, ?)");
    TPreparedStatement point(db.db(), "INSERT INTO t_discount_ap (id, discountid, apid) VALUES (?, ?, ?)");
    TPreparedStatement link(db.db(), "INSERT INTO t_discount_clients (id, discountid, clientid) VALUES (?, ?, ?)");
    TPreparedStatement window(db.db(), "INSERT INTO t_discount_time (id, discountid, datebegin, dateend, timestart, "
                                       "timeend, one, two, three, four, five, six, seven) "
                                       "VALUES (?, ?, '2000-01-01 00:00:00', '2100-01-01 00:00:00', ?, ?, "
                                       "1, 1, 1, 1, 1, 1, 1)");
    for (int d = 1; d <= discounts; ++d) {
        // Every 25th discount is cumulative, with thresholds from 2500 up to 50000.
        const bool cumulative = d % 25 == 0;
        discount.run({d, QString("Скидка %1").arg(d), d % 30, int(cumulative), cumulative ? d * 100 : 0});
        // Every third discount goes to the neighbouring point, which leaves 334 of the 500 at this
        // one.
        point.run({d, d, d % 3 == 0 ? OrderFixture::point + 1 : OrderFixture::point});
        // Ten discounts carry -1, the link to every client; the others name a folder. Folder 8
        // gets discounts 7, 207 and 407, of which 207 belongs to the other point.
        link.run({d, d, d % 50 == 0 ? -1 : 1 + d % folders});
        // The first window covers the whole day and the second only its last second, so a discount
        // has one open and one closed window at nearly any time of the run. Ids 2d and 2d + 1
        // cannot clash between discounts.
        window.run({2 * d, d, "00:00:00", "23:59:59"});
        window.run({2 * d + 1, d, "23:59:59", "23:59:59"});
    }
    transaction.commit();
    print(QString("large point: %1 clients in %2 folders, %3 discounts with two windows each (%4 ms)")
              .arg(clients).arg(folders).arg(discounts).arg(clock.elapsed()));
}

// Sorts its own copy, so one series can be asked for several percentiles. With 40 runs, 95 picks
// index 38, the second slowest, and 50 picks index 20. The cap keeps 100 percent inside the
// vector; at least one sample is needed.
double percentile_ms(std::vector<qint64> nanoseconds, int percent)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[std::min(nanoseconds.size() - 1, nanoseconds.size() * percent / 100)]) / 1e6;
}

std::vector<qint64> timed(const std::function<void()> &work)
{
    std::vector<qint64> times;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        work();
        times.push_back(clock.nsecsElapsed());
    }
    return times;
}

// A plain read of rows: every row stepped through.
std::function<void()> plain_read(const QSqlDatabase &con, const QString &statement, const QVariantList &values)
{
    // Captures by value, because the statement and values passed in main are temporaries that may
    // be gone when the function runs.
    return [con, statement, values] {
        QSqlQuery query = run_query(con, statement, values);
        while (query.next()) {
        }
    };
}

}

int main(int argc, char *argv[])
{
    return BenchSupport::run_local(argc, argv, [](const TestEnvironment &) {
        TestModules modules;
        TPromptSeam prompts;
        TestDatabase db("sqlite");
        if (!db.open())
            return BenchSupport::failed(bench, db.lastError());
        OrderFixture fixture(db);
        if (!fixture.prepare())
            return BenchSupport::failed(bench, fixture.error());
        seed_clients(db);
        m_usediscount = true;
        const QSqlDatabase con = db.db();
        // The target is id 51008, from the middle of the clients. Its name is typed in lower case
        // while the search column is upper case, and the phone text is just "1008".
        const int target = first_client + clients / 2 + 7;
        const QString name = QString("Клиент %1").arg(target).toLower();
        const QString phone_digits = QString::number(target % 10000);

        TFM_SELECT_CLIENT picker;
        double slowest = 0;
        // Only the picker's own 95th percentile feeds the maximum; the plain read is printed for
        // comparison and cannot change the last line.
        const auto report = [&slowest](const QString &what, const std::vector<qint64> &work,
                                       const std::vector<qint64> &plain) {
            const double p95 = percentile_ms(work, 95);
            slowest = std::max(slowest, p95);
            print(QString("%1: median %2 ms, p95 %3 ms; plain read of its rows: median %4 ms")
                      .arg(what).arg(percentile_ms(work, 50), 0, 'f', 2).arg(p95, 0, 'f', 2)
                      .arg(percentile_ms(plain, 50), 0, 'f', 2));
        };
        const auto listed = [&picker](const QString &type, const QString &text) {
            return [&picker, type, text] { picker.fill_clients_grid(0, type, text, 0); };
        };
        report("name search", timed(listed("fio", name)),
               timed(plain_read(con, "SELECT id, name FROM s_clients WHERE instr(search_client_name, ?) > 0",
                                {name.toUpper()})));
        // Splitting on an empty string gives the single digits with an empty string at both ends,
        // so the pattern asks for 1, 0, 0 and 8 in this order with anything between them. It
        // matches many more rows than the ten numbers ending in 1008.
        report("phone search", timed(listed("tel", phone_digits)),
               timed(plain_read(con, "SELECT id, name FROM s_clients WHERE search_client_phone LIKE ?",
                                {"%" + QStringList(phone_digits.split("")).join('%') + "%"})));
        report("card search", timed(listed("card", card_of(target))),
               timed(plain_read(con, "SELECT id, name FROM s_clients WHERE shtrih = ?", {card_of(target)})));
        // An empty search text lists the start folder. The seed puts only the 200 folders under
        // parent 0, so no seeded client is among the plain read's rows.
        report("start folder", timed(listed("fio", QString())),
               timed(plain_read(con, "SELECT id, name FROM s_clients WHERE parentid = 0", {})));
        client_struct client;
        discount_struct discount;
        const auto take = [&client, &discount, &prompts, target] {
            // The answer must be queued before the call that may ask for it. Clearing the shown
            // prompts afterwards keeps them from piling up over the runs.
            prompts.queue(TPromptAnswer::chosen(0));
            if (!select_client(client, discount, card_of(target), 0) || client.client_id != target)
                fail(bench, "the card's client was not taken");
            prompts.shown.clear();
        };
        // The plain read steps through the links of all discounts at this point, not only those
        // that reach the target's folder.
        report("taking a client", timed(take),
               timed(plain_read(con, "SELECT d.id FROM s_discount d JOIN t_discount_ap a ON a.discountid = d.id "
                                     "JOIN t_discount_clients c ON c.discountid = d.id WHERE a.apid = ?",
                                {OrderFixture::point})));
        // Checks the result of the last run: without a discount the timing would not stand for the
        // work it is meant to measure.
        if (discount.discount_id == 0)
            return BenchSupport::failed(bench, "no discount was valid for the client");
        print(QString("clients/slowest_ms: %1").arg(slowest, 0, 'f', 2));
        return 0;
    });
}
