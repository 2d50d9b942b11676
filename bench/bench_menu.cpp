// The menu of a large point: the emulator serves 50 000 goods and 50 000 menu entries dealt out over groups of about
// 60, synchronised into an SQLite database, with the stock of every good in the point's warehouse.
// 1. A level of 60 entries loaded by menu_sql, beside its main statement prepared once and run raw.
// 2. A name search over the whole menu by menu_sql, beside its main statement run raw.
// 3. The level priced by a price type for drawing (apply_price_type_to_menu).
// 4. recalc_order of 200 lines with per-item percents, beside the same per-item lookups alone.
// Last line: "menu/raw: R", R the time of menu_sql for the level and the search over their raw statements.
#include "BenchSupport.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/touch/PromptSeam.h"
#include "emulators/backoffice/BackofficeSeed.h"
#include "orders/SalesMenuStatements.h"
#include "orders/U_SALES.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <functional>

namespace {

constexpr int items = 50000;
constexpr int menu_entries = 50000;
constexpr int group_size = 60;
// Rounds up, so the entries left over get a group too: 50 000 entries give 834 groups, as 833
// groups of 60 would hold only 49 980.
constexpr int menu_groups = (menu_entries + group_size - 1) / group_size;
constexpr int first_id = 100001;
// The first group's position: the groups follow the entries.
constexpr int level_group = first_id + menu_entries;
const QString search_text = QStringLiteral("товар № 4242");
constexpr int runs = 200;
constexpr int order_lines = 200;

constexpr const char *bench = "bench_menu";

using BenchSupport::fail;
using BenchSupport::print;

// Microseconds per run of work, over runs runs.
double per_run_us(int count, const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        work();
    return double(clock.nsecsElapsed()) / 1000.0 / count;
}

// The level's or the search's main statement as menu_sql runs it, with the list in force, prepared once; every row
// read.
class TRawStatement
{
public:
    // The placeholders are bound in the order they stand in the text: the time price list in the
    // price subquery, then the menu, then the binds of condition. The list in force is looked up
    // once, here, so run neither pays for that lookup nor notices a later change of list. The
    // condition and tail are pasted into the SQL as they are, with values passed through binds.
    // The certificates are grouped by item before the join, so an item with several certificates
    // still gives one row.
    TRawStatement(const QSqlDatabase &db, const QString &condition, const QVariantList &binds, const QString &tail)
        : statement(db,
                    "SELECT CASE WHEN EXISTS (SELECT 1 FROM d_stop_list sl WHERE sl.menu_item_id = m.itemid) THEN 1 "
                    "ELSE 0 END AS in_stop_list, m.id AS pos_id, m.itemid AS item_id, m.isgroup AS isgroup, "
                    "i.name AS item_name, COALESCE((SELECT tpi.price FROM t_time_price_items tpi WHERE "
                    "tpi.timepriceid = ? AND tpi.itemid = m.itemid ORDER BY tpi.id LIMIT 1), m.price) AS price, "
                    "m.printer AS division_id, i.weight, i.complex, i.isservice, CASE WHEN c.id IS NULL THEN 0 ELSE 1 "
                    "END AS certificate, COALESCE(c.id, 0) AS certificate_id FROM t_menu_items m JOIN s_items i ON "
                    "i.id = m.itemid LEFT JOIN (SELECT itemid, MIN(id) AS id FROM s_certificates GROUP BY itemid) c "
                    "ON c.itemid = m.itemid WHERE m.menuid = ? AND m.mark_deleted = 0 AND "
                        + condition + " ORDER BY m.isgroup DESC, m.name" + tail),
          values(QVariantList{SalesMenuStatements::time_price_in_force(db), point_menu_id} + binds)
    {
    }

    // Reads the 12 selected columns of each row, so that fetching the values is part of the time,
    // and returns the number of rows for the comparison with menu_sql. A column added to the
    // statement has to be added to the 12 here.
    int run()
    {
        QSqlQuery &rows = statement.run(values);
        int count = 0;
        while (rows.next()) {
            for (int column = 0; column < 12; ++column)
                rows.value(column);
            ++count;
        }
        return count;
    }

private:
    TPreparedStatement statement;
    QVariantList values;
};

// Fills the database the way a workplace gets its data: the emulator is seeded, the workplace
// signs in, the sync downloads, and then the configuration is loaded from what arrived. Each step
// needs the one before it.
void synchronise_large_point(TestBackoffice &backoffice, TestDatabase &db)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    if (!backoffice.control({"action=seed_large", QString("items=%1").arg(items), "clients=0",
                             QString("menu=%1").arg(menu_entries), QString("menu_groups=%1").arg(menu_groups)},
                            &answer)
        || answer != "ok")
        fail(bench, "the emulator did not take the large point: " + QString::fromUtf8(answer));
    QString response;
    if (!DM_HTTP->tryLogin(db.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true, response,
                           false))
        fail(bench, "the demo workplace cannot sign in: " + response);
    sync_iteration = 0;
    TDM_SYNC sync;
    sync.sync(db.db());
    // Set before load_configuration, which is to load this point's settings. An empty result from
    // it means success, and a warehouse of 0 is refused because the stock rows below are written
    // for warehouseid.
    point_id = BackofficeSeed::point_id;
    if (!load_configuration().isEmpty() || warehouseid == 0)
        fail(bench, "the point's configuration did not load");
    // The stock of every good, as the remains download leaves it.
    TTransaction transaction(db.db());
    TPreparedStatement stock(db.db(), "INSERT INTO temp_remains (item_id, quantity, warehouseid) VALUES (?, ?, ?)");
    // Quantities run from 0 to 39 and start over, so every fortieth good, beginning with the
    // first, has a stock of 0.
    for (int i = 0; i < items; ++i)
        stock.run({first_id + i, double(i % 40), warehouseid});
    transaction.commit();
    print(QString("large point synchronised: %1 goods, %2 menu entries in %3 groups, stock of every good (%4 ms)")
              .arg(items).arg(menu_entries).arg(menu_groups).arg(clock.elapsed()));
}

}

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TPromptSeam prompts;
    TestBackoffice backoffice;
    if (!backoffice.open())
        fail(bench, backoffice.error());
    backoffice.pointWorkstation();
    TestDatabase db("sqlite");
    if (!db.open())
        fail(bench, db.lastError());
    try {
        synchronise_large_point(backoffice, db);
    } catch (const std::exception &error) {
        fail(bench, error_text(error));
    }

    TSalesMenu menu;
    menu_store_type store;
    int first_no = 0;
    int now_page = 0;
    // Refills the shared store, so after each call it holds only what that call asked for. The
    // paging variables are shared between calls as well. On failure the first line of the screen
    // log goes into the message.
    const auto load = [&](int parent_id, const QString &text) {
        if (!menu.menu_sql(store, parent_id, first_no, now_page, text))
            fail(bench, "menu_sql failed: " + TScreenLog::instance().lines().value(0));
    };
    load(level_group, QString());
    // "Все" and the group itself come first.
    const qsizetype level_entries = store.size() - 2;
    if (level_entries != group_size)
        fail(bench, QString("the level holds %1 entries").arg(level_entries));
    // A search is not given the two leading entries of a level, so its store size is compared with
    // the raw row count without subtracting anything.
    load(0, search_text);
    const qsizetype found = store.size();
    if (found == 0)
        fail(bench, "the search finds nothing");

    // The level is read without a limit, while the search stops at 60 rows. The search text is
    // upper-cased and put between % signs, so it matches anywhere in search_item_name or in the
    // upper-cased articul, and a longer number beginning with 4242 counts as well. The text holds
    // no %, _ or !, so it needs no escaping here.
    TRawStatement raw_level(db.db(), "m.parentid = ?", {level_group}, QString());
    TRawStatement raw_search(db.db(), "(i.search_item_name LIKE ? ESCAPE '!' OR UPPER(i.articul) LIKE ? ESCAPE '!')",
                             {"%" + search_text.toUpper() + "%", "%" + search_text.toUpper() + "%"}, " LIMIT 60");
    // The ratio means something only if both sides find the same number of entries. This check
    // also runs each raw statement once before its timing starts.
    if (raw_level.run() != level_entries || raw_search.run() != found)
        fail(bench, "the raw statements do not give menu_sql's entries");

    const double level_us = per_run_us(runs, [&] { load(level_group, QString()); });
    const double raw_level_us = per_run_us(runs, [&] { raw_level.run(); });
    print(QString("level of %1 entries: menu_sql %2 us, its statement raw %3 us")
              .arg(level_entries).arg(level_us, 0, 'f', 0).arg(raw_level_us, 0, 'f', 0));
    // The search goes over the whole menu, so it gets a tenth of the runs, 20 instead of 200. Both
    // results are per run and can still be added up below.
    const double search_us = per_run_us(runs / 10, [&] { load(0, search_text); });
    const double raw_search_us = per_run_us(runs / 10, [&] { raw_search.run(); });
    print(QString("name search \"%1\" over %2 entries, %3 found: menu_sql %4 us, its statement raw %5 us")
              .arg(search_text).arg(menu_entries).arg(found).arg(search_us, 0, 'f', 0).arg(raw_search_us, 0, 'f', 0));

    // The search timing has left its own results in the store, so the level is loaded again to
    // have its 60 entries and two leading ones priced.
    load(level_group, QString());
    const double pricing_us = per_run_us(runs, [&] { apply_price_type_to_menu(store, 1); });
    print(QString("level priced by a price type for drawing: %1 us").arg(pricing_us, 0, 'f', 0));

    order_header_struct header;
    // Has to equal the discountid of 1 in the rows inserted below, or the per-item percents would
    // belong to another discount.
    header.discount_id = 1;
    header.use_position_discount = 1;
    order_table_type table;
    {
        TTransaction transaction(db.db());
        TPreparedStatement percents(db.db(), "INSERT INTO t_discount_items (id, discountid, itemid, servicepercent, "
                                             "discountpercent) VALUES (?, 1, ?, ?, ?)");
        for (int i = 0; i < order_lines; ++i) {
            order_table_struct line;
            line.item_id = first_id + i;
            line.count = 1 + i % 3;
            line.price = 100 + i;
            table << line;
            if (i % 2 == 0)
                percents.run({1000 + i, line.item_id, i % 10, i % 25});
        }
        transaction.commit();
    }
    const double recalc_us = per_run_us(runs / 10, [&] { recalc_order(header, table, false); });
    // Repeats the per-item lookup for the same lines without the arithmetic, so the difference
    // from the time above shows what the rest of recalc_order costs. The percents start from 0 for
    // each line, so one item's values do not pass to the next.
    const double lookups_us = per_run_us(runs / 10, [&] {
        for (const order_table_struct &line : table) {
            int service_percent = 0;
            int discount_percent = 0;
            get_item_discount_service(line.item_id, service_percent, discount_percent, header);
        }
    });
    print(QString("recalc_order of %1 lines with per-item percents: %2 us, the lookups alone %3 us")
              .arg(order_lines).arg(recalc_us, 0, 'f', 0).arg(lookups_us, 0, 'f', 0));
    // An error that was only logged would not have stopped the timing, so the log is searched
    // before the ratio is printed.
    if (!TScreenLog::instance().lines().filter("Ошибка").isEmpty())
        fail(bench, TScreenLog::instance().lines().filter("Ошибка").join('\n'));
    // The times are added before dividing, so the slower of the two weighs more than in an average
    // of two ratios: 400 + 2000 us over 200 + 1800 us gives 1.20.
    print(QString("menu/raw: %1").arg((level_us + search_us) / (raw_level_us + raw_search_us), 0, 'f', 2));
    return 0;
}
