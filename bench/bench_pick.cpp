// Picking on the order screen of a large point: 50 000 goods on the point's menu, in groups of 60, each with its
// barcode, and an order of 200 lines.
// 1. A touch on a menu button to the new line in the grid (the line added, the totals recalculated, the grid
//    refilled), beside the menu query of the level alone.
// 2. A barcode typed with Enter to the new line in the grid, beside the barcode's lookup alone.
// Last line: "pick/p99_ms: X", X the 99th percentile of the slower of the touch and the scan.
#include "BenchSupport.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestModules.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/ConnectionStatements.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_SALES.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>

#include <algorithm>
#include <vector>

namespace {

constexpr const char *bench = "bench_pick";
constexpr int items = 50000;
constexpr int group_size = 60;
// Rounded up to 834: goods 0 to 49 979 fill 833 groups and the last group holds the remaining 20.
constexpr int groups = (items + group_size - 1) / group_size;
constexpr int first_item = 100001;
// The groups are numbered from 150001, straight after the goods, because both are stored in
// s_items and t_menu_items and their ids must not meet.
constexpr int first_group = first_item + items;
constexpr int menu_id = 1;
constexpr int order_lines = 200;
constexpr int runs = 200;

using BenchSupport::fail;
using BenchSupport::print;

// Pads the id with zeros to 11 digits after the prefix, so each barcode has 13 characters and
// differs from good to good: 100001 becomes 4600000100001. The last digit is simply the id's own
// and not a computed check digit.
QString barcode_of(int item)
{
    return QString("46%1").arg(item, 11, 10, QChar('0'));
}

// Writes each group and each good twice, once as a good and once as a menu position with the same
// id. The search name is stored in upper case beside the name.
void seed_point(TestDatabase &db)
{
    QElapsedTimer clock;
    clock.start();
    if (!db.applySchema({"t_menu_items", "s_time_price", "t_time_price_ap", "t_time_price_items", "d_stop_list",
                         "s_shtrih", "s_prices_types", "t_discount_items", "t_employee_front_rights", "chat",
                         "z_strange_actions", "c_key_bindings", "s_note"}))
        fail(bench, db.lastError());
    // One transaction for the 101 668 inserts; committing each on its own would make the seeding
    // far slower.
    TTransaction transaction(db.db());
    TPreparedStatement good(db.db(), "INSERT INTO s_items (id, parentid, isgroup, name, search_item_name, price, "
                                     "i_printer, weight, complex, isservice, i_useInMenu, mark_deleted, mainShtrih) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 1, 0, 0, 0, 1, 0, ?)");
    TPreparedStatement position(db.db(), "INSERT INTO t_menu_items (id, menuid, itemid, parentid, isgroup, name, "
                                         "price, printer, mark_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0)");
    // Groups stand at the top level with parent 0 and have a null barcode, so a scan cannot find
    // them.
    for (int g = 0; g < groups; ++g) {
        const QString name = QString("Группа %1").arg(g);
        good.run({first_group + g, 0, 1, name, name.toUpper(), 0, QVariant()});
        position.run({first_group + g, menu_id, first_group + g, 0, 1, name, 0});
    }
    for (int i = 0; i < items; ++i) {
        const int id = first_item + i;
        const QString name = QString("Товар № %1").arg(i);
        // Prices run from 100 to 999 and start over, so good 950 costs 150.
        const double price = 100 + i % 900;
        good.run({id, 0, 0, name, name.toUpper(), price, barcode_of(id)});
        // Whole-number division puts 60 goods in a row into each group: good 125 goes to group 2,
        // whose id is 150003.
        position.run({id, menu_id, id, first_group + i / group_size, 0, name, price});
    }
    transaction.commit();
    print(QString("large point: %1 goods on the menu in %2 groups, each with a barcode (%3 ms)")
              .arg(items).arg(groups).arg(clock.elapsed()));
}

// Sorts the caller's vector in place, so the times lose their run order, which is not needed
// afterwards. Of 200 times it takes index 198, the second slowest, so one outlier does not set the
// result. The vector must not be empty.
double p99_ms(std::vector<qint64> &nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[std::min(nanoseconds.size() - 1, nanoseconds.size() * 99 / 100)]) / 1e6;
}

// With an even count this is the upper of the two middle values, index 100 of 200, and not their
// mean.
double median_ms(std::vector<qint64> &nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[nanoseconds.size() / 2]) / 1e6;
}

// Each run's time of work, the order brought back to its 200 lines after each.
std::vector<qint64> timed(TFM_SALES &form, const std::function<void()> &work)
{
    std::vector<qint64> times;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        work();
        times.push_back(clock.nsecsElapsed());
        // A pick has to append exactly one line before work returns. If it raised the quantity of
        // an existing line or added the line later, the size would not be 201 and the benchmark
        // would stop.
        if (form.order_table.size() != order_lines + 1)
            fail(bench, QString("the order holds %1 lines after a pick").arg(form.order_table.size()));
        // Happens outside the clock and relies on the new line being the last. Only the table is
        // shortened; the grid is refilled by the next pick.
        form.order_table.removeLast();
    }
    return times;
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
        if (!fixture.prepare() || !fixture.open_shift())
            return BenchSupport::failed(bench, fixture.error());
        seed_point(db);
        // The seeded positions belong to this menu, so the level query would find nothing under
        // another number.
        point_menu_id = menu_id;
        use_items_as_menu = false;
        current_interface = 4;
        btn_w = 125;
        btn_h = 80;

        TFM_SALES form;
        // The order takes the first 200 goods, which lie in groups 0 to 3. The touched good comes
        // from group 417 and the scanned one from the last group, so neither is on the order yet
        // and each pick makes a new line.
        for (int i = 0; i < order_lines; ++i)
            form.order_table.append(OrderFixture::line(first_item + i, 1 + i % 3, 100 + i));
        recalc_order(form.order_header, form.order_table, false);
        form.fill_order_grid();
        // Sets the menu area to a known size before its buttons are built, so their number does
        // not depend on a layout. It has room for four buttons of 125 across and six of 80 down,
        // gaps not counted.
        form.findChild<QScrollArea *>("div_menu")->setFixedSize(530, 540);
        const int level = first_group + groups / 2;
        int first_no = 0;
        int now_page = 0;
        form.menu().menu_sql(form.menu_store, level, first_no, now_page, QString());
        form.first_no = 0;
        form.now_page = 1;
        form.initBlockMenu();
        // "Все" and the group come first.
        TBigButton *button = form.menu_buttons().value(2);
        // value() gives a null pointer or a default entry when the list is too short, so a missing
        // button ends here and not at the click.
        if (!button || form.menu_store.value(2).isgroup != 0)
            return BenchSupport::failed(bench, "the level shows no item on its third button");

        std::vector<qint64> query_times;
        QElapsedTimer clock;
        for (int run = 0; run < runs; ++run) {
            // A new store for each run, created before the clock starts, so only the query and the
            // filling are timed and the form's own store stays as its buttons show it.
            menu_store_type level_store;
            clock.start();
            form.menu().menu_sql(level_store, level, first_no, now_page, QString());
            query_times.push_back(clock.nsecsElapsed());
        }
        auto *field = form.findChild<QLineEdit *>("edt_shtrih");
        // The seventh good from the end, number 49 993, whose barcode is 4600000149994.
        const QString barcode = barcode_of(first_item + items - 7);
        std::vector<qint64> lookup_times;
        for (int run = 0; run < runs; ++run) {
            clock.start();
            if (form.menu().rows_by_barcode(barcode).size() != 1)
                return BenchSupport::failed(bench, "the barcode finds no single item");
            lookup_times.push_back(clock.nsecsElapsed());
        }
        // click() and the emit below call directly connected slots before they return, so the
        // clock covers the whole way to the new line without an event loop.
        std::vector<qint64> touch_times = timed(form, [&] { button->click(); });
        std::vector<qint64> scan_times = timed(form, [&] {
            field->setText(barcode);
            emit field->returnPressed();
        });
        // A pick may add its line and still log an error, so the log is searched before the
        // figures are printed.
        if (!TScreenLog::instance().lines().filter("Ошибка").isEmpty())
            return BenchSupport::failed(bench, TScreenLog::instance().lines().filter("Ошибка").join('\n'));
        // Taken once into variables because they are printed twice, with their own line and in the
        // final maximum.
        const double touch_p99 = p99_ms(touch_times);
        const double scan_p99 = p99_ms(scan_times);
        print(QString("menu query of a level of %1 entries alone: median %2 ms, p99 %3 ms")
                  .arg(group_size).arg(median_ms(query_times), 0, 'f', 2).arg(p99_ms(query_times), 0, 'f', 2));
        print(QString("barcode lookup alone: median %1 ms, p99 %2 ms")
                  .arg(median_ms(lookup_times), 0, 'f', 2).arg(p99_ms(lookup_times), 0, 'f', 2));
        print(QString("touch to the new line in the grid of %1 lines: median %2 ms, p99 %3 ms")
                  .arg(order_lines).arg(median_ms(touch_times), 0, 'f', 2).arg(touch_p99, 0, 'f', 2));
        print(QString("scan to the new line in the grid of %1 lines: median %2 ms, p99 %3 ms")
                  .arg(order_lines).arg(median_ms(scan_times), 0, 'f', 2).arg(scan_p99, 0, 'f', 2));
        print(QString("pick/p99_ms: %1").arg(std::max(touch_p99, scan_p99), 0, 'f', 2));
        return 0;
    });
}
