// The kitchen screen's refresh on SQLite with a month of history: 30 shifts of 300 orders of 8 kitchen lines, given
// out, and the current shift of 300 open orders whose lines are spread over the four stages; every tenth order has
// a refusal and a combo of two parts.
// 1. The bare read of the current shift's kitchen lines (raw SQLite for the same rows).
// 2. A refresh of the stage view's "Новые заказы" and "Отданные": both lists and the first order's dishes.
// Last line: "kitchen/refresh_p95_ms: X", the slower stage's 95th percentile.
#include "BenchSupport.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "backroom/U_FM_COOK.h"
#include "core/base/SessionState.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"

#include <QApplication>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace {

constexpr int shifts = 30;
constexpr int orders_per_shift = 300;
constexpr int lines_per_order = 8;
constexpr int runs = 60;

int fail(const QString &text)
{
    BenchSupport::fail("bench_kitchen", text);
}

using BenchSupport::print;

// The 95th percentile of the work's time in milliseconds.
double p95_ms(const std::function<void()> &work)
{
    const QList<double> times = BenchSupport::sorted_times_ms(runs, work);
    return times[int(times.size() * 0.95) - 1];
}

// The orders of one shift; history lines are given out, the current shift's spread over the stages.
void seed_shift(TWriteStatement &orders, TWriteStatement &lines, int shift, int &order_id, int &line_id,
                bool current, const QString &added)
{
    for (int order = 0; order < orders_per_shift; ++order) {
        ++order_id;
        orders.bind(0, {QString::number(order_id), QString::number(order + 1), QString::number(shift),
                        current ? "0" : "1", added});
        orders.run();
        auto line = [&](int parent, int item, const QString &quantity, const QString &stage) {
            lines.bind(0, {QString::number(++line_id), QString::number(order_id), QString::number(parent),
                           QString::number(item), QString::number(2 + line_id % 2), quantity, stage, added});
            lines.run();
            return line_id;
        };
        for (int n = 0; n < lines_per_order; ++n) {
            const QString stage = current ? QString::number(n % 4) : QStringLiteral("3");
            if (order % 10 == 0 && n == 0) {
                const int combo = line(0, 510, "1", stage);
                line(combo, 511, "1", QString());
                line(combo, 512, "1", QString());
            } else {
                const int dish = line(0, 500 + n % 4, "2", stage);
                if (order % 10 == 0 && n == 1)
                    line(0, 500 + n % 4, "-1", QString::number(-dish));
            }
        }
    }
}

int run()
{
    TestDatabase database("sqlite");
    if (!database.open())
        return fail(database.lastError());
    TPromptSeam seam;
    OrderFixture fixture(database);
    if (!fixture.prepare() || !database.applySchema({"s_subdivision"}) || !fixture.open_shift())
        return fail("no fixture: " + fixture.error() + database.lastError());
    const int current = DM_BASE->get_change_id();
    const QString added = sql_datetime_dash(QDateTime::currentDateTime().addSecs(-600));
    try {
        const QSqlDatabase db = DM_BASE->dbConnect();
        run_query(db, "INSERT INTO s_subdivision (id,name) VALUES (2,'Кухня'),(3,'Бар')");
        run_query(db, "UPDATE s_items SET cook_time = 15");
        TTransaction transaction(db);
        TWriteStatement orders(db, "INSERT INTO d_order (id,idout,changeid,closed,creationdt) VALUES (?,?,?,?,?)");
        TWriteStatement lines(db, "INSERT INTO t_order (id,orderid,parentid,itemid,printerid,quantity,coocked,dt) "
                                  "VALUES (?,?,?,?,?,?,?,?)");
        int order_id = 0;
        int line_id = 0;
        for (int shift = 0; shift < shifts; ++shift)
            seed_shift(orders, lines, current - shifts + shift, order_id, line_id, false, added);
        seed_shift(orders, lines, current, order_id, line_id, true, added);
        transaction.commit();
        print(QString("seeded %1 orders, %2 lines").arg(order_id).arg(line_id));
        DM_BASE->set_option("statusInCook", "1", db);
        DM_BASE->set_option("updateListCook", "0", db);

        TPreparedStatement raw(db, "SELECT t.id, t.coocked, t.quantity FROM d_order d JOIN t_order t ON t.orderid = d.id"
                                   " WHERE d.changeid = ? AND t.printerid <> 0");
        const double raw_ms = p95_ms([&] {
            QSqlQuery &query = raw.run({current});
            while (query.next()) {
            }
        });
        print(QString("raw read of the shift's kitchen lines p95: %1 ms").arg(raw_ms, 0, 'f', 2));

        TFM_COOK form;
        form.resize(1280, 1024);
        form.init_form_cook();
        double worst = 0;
        for (const auto &[stage, name] : {std::pair{0, "Новые заказы"}, std::pair{3, "Отданные"}}) {
            const double ms = p95_ms([&] { form.showOrdersList(stage); });
            print(QString("refresh \"%1\" p95: %2 ms").arg(name).arg(ms, 0, 'f', 2));
            worst = std::max(worst, ms);
        }
        print(QString("kitchen/refresh_p95_ms: %1").arg(worst, 0, 'f', 2));
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()));
    }
    return 0;
}

}

int main(int argc, char **argv)
{
    return BenchSupport::run_local(argc, argv, [](const TestEnvironment &) { return run(); });
}
