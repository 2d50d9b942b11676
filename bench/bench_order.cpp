// An order saved and paid as a payment does it: 1 000 orders of 20 lines, each in one transaction (save_to_base,
// pay_order, check_sum, commit; journal and stock write-off included), on SQLite in WAL mode with synchronous
// FULL; beside plain prepared inserts of the same rows in a transaction of their own.
#include "BenchSupport.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int orders = 1000;
constexpr int lines_per_order = 20;

constexpr const char *bench = "bench_order";

// Takes its own copy, so the caller's times keep their order. The index is the share of the size
// cut to a whole number: of 1 000 values, 0.5 picks index 500 and 0.99 index 990, leaving nine
// slower values above it. The min keeps a share of 1 inside the vector. The vector must not be
// empty, because size() - 1 would wrap around.
double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[index];
}

// The order of that number as the order screen hands it over: 20 lines at 5 % discount, priced.
struct priced_order
{
    explicit priced_order(int order) : header(OrderFixture::header(5))
    {
        for (int line = 0; line < lines_per_order; ++line)
            lines << OrderFixture::line(500 + (order + line) % 4, 1 + line % 3, 50 + line);
        recalc_order(header, lines, false);
    }

    order_header_struct header;
    order_table_type lines;
};

// One order through the store, in milliseconds; below 0 when it failed.
double store_order(int order)
{
    // Priced before the clock starts, as plain_inserts does too, so neither side is timed for the
    // calculation.
    priced_order priced(order);
    order_header_struct &header = priced.header;
    QElapsedTimer clock;
    clock.start();
    if (!DM_BASE->start_transaction())
        return -1;
    // Paying and checking go by this id, so the save comes first; an id of 0 means that it failed.
    header.id = DM_WORK_BASE->save_to_base(header, priced.lines, QString());
    header.payment_id = OrderFixture::cash_type;
    // The client hands over exactly the total, so no change is due.
    header.sum_from_client = header.total_sum;
    // The steps run from left to right and stop at the first failure. A failed commit takes the
    // same way out, and the rollback closes the transaction so that a half-stored order does not
    // stay open.
    if (header.id == 0 || !DM_WORK_BASE->pay_order(header, 1) || !DM_WORK_BASE->check_sum(header.id)
        || !DM_BASE->commit_transaction()) {
        DM_BASE->rollback_transaction();
        return -1;
    }
    // Read after the commit, so the time includes what SQLite does to make the transaction
    // durable.
    return double(clock.nsecsElapsed()) / 1e6;
}

// The same rows by plain prepared statements, in milliseconds.
struct plain_inserts
{
    // The statements are prepared once for the 1 000 orders, so the schema has to exist already,
    // and they share one connection, which puts them in the same transaction. SQLite has no NOW()
    // of its own, so the connection has to provide it.
    explicit plain_inserts(const QSqlDatabase &db) : header(db), line(db), pay(db), begin(db), commit(db)
    {
        header.prepare("INSERT INTO d_order (idout,creationdt,changeid,employeeid,discountpercent,discountsum,"
                       "guestcount,totalsum,idautomated_point,wpid,servicesum) VALUES (?,NOW(),?,?,?,?,?,?,?,?,?)");
        line.prepare("INSERT INTO t_order (dt,orderid,itemid,price,sum,quantity,servicesum,discountsum,salesum) "
                     "VALUES (NOW(),?,?,?,?,?,?,?,?)");
        pay.prepare("UPDATE d_order SET dtclose=NOW(),paymentid=?,closed=1,sumfromclient=? WHERE id=?");
    }

    double run(int order)
    {
        const priced_order priced(order);
        const order_header_struct &values = priced.header;
        QElapsedTimer clock;
        clock.start();
        // IMMEDIATE takes SQLite's write lock at the start, not at the first insert. Failures from
        // here on return without a rollback, since run ends the benchmark at the first negative
        // time.
        if (!begin.exec("BEGIN IMMEDIATE"))
            return -1;
        // Ten values for the ten placeholders, in the order of the column list without creationdt,
        // which NOW() fills. Among them 5 is the discount percent that priced_order also uses, and
        // the second 1 is the guest count.
        for (const QVariant &value : QVariantList{order, 1, values.employee_id, 5, values.discount_sum, 1,
                                                  values.total_sum, values.idap, values.wpid, 0})
            header.addBindValue(value);
        if (!header.exec())
            return -1;
        // Read before the lines go in, because SQLite keeps one last row id per connection and the
        // inserts into t_order would move it.
        const QVariant id = header.lastInsertId();
        for (const order_table_struct &row : priced.lines) {
            for (const QVariant &value : QVariantList{id, row.item_id, row.price, row.sum, row.count,
                                                      row.service_sum, row.discount_sum, row.sale_sum})
                line.addBindValue(value);
            if (!line.exec())
                return -1;
        }
        for (const QVariant &value : QVariantList{OrderFixture::cash_type, values.total_sum, id})
            pay.addBindValue(value);
        if (!pay.exec() || !commit.exec("COMMIT"))
            return -1;
        return double(clock.nsecsElapsed()) / 1e6;
    }

    QSqlQuery header, line, pay, begin, commit;
};

int run()
{
    TestDatabase database("sqlite");
    if (!database.open())
        return BenchSupport::failed(bench, database.lastError());
    TPromptSeam seam;
    OrderFixture fixture(database);
    if (!fixture.prepare() || !fixture.open_shift())
        return BenchSupport::failed(bench, "no fixture: " + fixture.error());
    // Covers the four items that priced_order uses. An order takes 39 units in its 20 lines, so 1
    // 000 orders take 39 000, and a stock of 1e9 each cannot run out and bring up a shortage.
    if (!database.exec("INSERT INTO temp_remains (item_id,quantity,warehouseid) VALUES (500,1e9,7),(501,1e9,7),"
                       "(502,1e9,7),(503,1e9,7)"))
        return BenchSupport::failed(bench, database.lastError());
    warn_about_remains = 1;
    // Asked of the open connection, so the printed line shows the settings in force and not the
    // intended ones.
    const QString mode = database.scalar("PRAGMA journal_mode").toString();
    const int synchronous = database.scalar("PRAGMA synchronous").toInt();

    std::vector<double> store_ms;
    std::vector<double> plain_ms;
    plain_inserts plain(database.db());
    // Interleaved, so that both see the same file and the same disk.
    for (int order = 0; order < orders; ++order) {
        const double stored = store_order(order);
        const double inserted = plain.run(order);
        // Both sides have run by now, even if the first failed. The message is the last prompt
        // shown, or "plain insert" when no prompt came up.
        if (stored < 0 || inserted < 0)
            return BenchSupport::failed(bench, QString("order %1 failed: %2")
                                                   .arg(order)
                                                   .arg(seam.shown.isEmpty() ? QString("plain insert")
                                                                             : seam.shown.last().text));
        store_ms.push_back(stored);
        plain_ms.push_back(inserted);
    }
    // A prompt that appeared while each order still succeeded also makes the run invalid.
    if (!seam.shown.isEmpty())
        return BenchSupport::failed(bench, "shown: " + seam.shown.last().text);
    std::printf("SQLite journal_mode %s, synchronous %d; %d orders of %d lines, stock and journal included\n",
                qPrintable(mode), synchronous, orders, lines_per_order);
    std::printf("store (save, pay, check, commit): p50 %.3f ms, p99 %.3f ms\n", percentile(store_ms, 0.5),
                percentile(store_ms, 0.99));
    std::printf("plain prepared inserts:           p50 %.3f ms, p99 %.3f ms\n", percentile(plain_ms, 0.5),
                percentile(plain_ms, 0.99));
    std::printf("order/p99_ms: %.3f\n", percentile(store_ms, 0.99));
    return 0;
}

}

int main(int argc, char **argv)
{
    return BenchSupport::run_local(argc, argv, [](const TestEnvironment &) { return run(); });
}
