// Item prices of the order screen: menu positions with the time-of-day list, price types and per-item percents.
#include "orders/U_SALES.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/ConnectionStatements.h"
#include "core/point/U_CONFIG.h"
#include "orders/SalesMenuStatements.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <optional>

using namespace SalesMenuStatements;

namespace {

// Items asked for at once: well below the placeholder limits of both databases.
constexpr qsizetype items_per_statement = 500;

// The base prices of menu positions with the time-of-day list in force, one prepared statement for many; raises.
class position_prices
{
public:
    explicit position_prices(const QSqlDatabase &db)
        : time_price(time_price_in_force(db)),
          statement(db, use_items_as_menu
                            ? "SELECT 1 AS exact, " + time_price_or("i.id", "i.price")
                                  + " AS price, i.name FROM s_items i WHERE i.id = ? AND i.mark_deleted = 0"
                            : "SELECT CASE WHEN m.id = ? THEN 1 ELSE 0 END AS exact, "
                                  + time_price_or("m.itemid", "m.price")
                                  + " AS price, m.name FROM t_menu_items m WHERE m.menuid = ? AND m.itemid = ? "
                                    "AND m.mark_deleted = 0 ORDER BY exact DESC, m.isgroup DESC, m.name LIMIT 1")
    {
    }

    // The price of the item's position pos_id; with any_position the item's first position when pos_id is none of
    // its positions. Nothing when the item has no such position.
    std::optional<double> of(int item_id, int pos_id, bool any_position)
    {
        QSqlQuery &row = statement.run(use_items_as_menu ? QVariantList{time_price, item_id}
                                                         : QVariantList{pos_id, time_price, point_menu_id, item_id});
        if (!row.next() || (!any_position && row.value(0).toInt() != 1))
            return std::nullopt;
        return price_value(row.value(1), row.value(2).toString());
    }

private:
    int time_price;
    TPreparedStatement statement;
};

// The latest price of the type not dated after now for each of the items that has one.
QHash<int, double> type_prices(const QSqlDatabase &db, int price_type_id, const QList<int> &items)
{
    QHash<int, double> prices;
    if (price_type_id == 0)
        return prices;
    for (qsizetype first = 0; first < items.size(); first += items_per_statement) {
        const QList<int> chunk = items.mid(first, items_per_statement);
        QVariantList binds{price_type_id};
        for (int item : chunk)
            binds << item;
        QSqlQuery rows = run_query(db,
                                   "SELECT itemid, price FROM r_prices_types WHERE pricetypeid = ? AND itemid IN ("
                                       + placeholders(chunk.size()) + ") AND " + not_after_now(db, "dt")
                                       + " ORDER BY dt, id",
                                   binds);
        // In date order, so the latest stays.
        while (rows.next())
            prices.insert(rows.value(0).toInt(), rows.value(1).toDouble());
    }
    return prices;
}

QList<int> distinct_items(const QList<int> &items)
{
    QList<int> distinct;
    QSet<int> seen;
    for (int item : items)
        if (!seen.contains(item)) {
            seen.insert(item);
            distinct << item;
        }
    return distinct;
}

}

double TSalesMenu::get_item_price(int item_id, int pos_id)
{
    try {
        position_prices prices(connection());
        return prices.of(item_id, pos_id, false).value_or(0);
    } catch (const std::exception &error) {
        report_error(price_error, error);
        return 0;
    }
}

double get_price_of_type(int item_id, int price_type_id, double default_price)
{
    try {
        const QSqlDatabase db = connection();
        QSqlQuery row = run_query(db,
                                  "SELECT price FROM r_prices_types WHERE itemid = ? AND pricetypeid = ? AND "
                                      + not_after_now(db, "dt") + " ORDER BY dt DESC, id DESC LIMIT 1",
                                  {item_id, price_type_id});
        return row.next() ? row.value(0).toDouble() : default_price;
    } catch (const std::exception &error) {
        report_error(price_error, error);
        return default_price;
    }
}

void apply_price_type_to_menu(menu_store_type &store, int price_type_id)
{
    if (store.isEmpty())
        return;
    try {
        const QSqlDatabase db = connection();
        QList<int> items;
        for (const menu_struct &entry : store)
            items << entry.item_id;
        const QHash<int, double> typed = type_prices(db, price_type_id, distinct_items(items));
        std::optional<position_prices> own;
        // The store changes only once every price is known.
        QList<double> prices;
        prices.reserve(store.size());
        for (const menu_struct &entry : store) {
            if (typed.contains(entry.item_id)) {
                prices << typed.value(entry.item_id);
                continue;
            }
            if (!own)
                own.emplace(db);
            prices << own->of(entry.item_id, entry.pos_id, false).value_or(0);
        }
        for (qsizetype i = 0; i < store.size(); ++i)
            store[i].price = prices[i];
    } catch (const std::exception &error) {
        report_error(price_error, error);
    }
}

void apply_price_type_to_lines(order_table_type &table, int price_type_id)
{
    QList<qsizetype> unsaved;
    QList<int> items;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const order_table_struct &line = table[i];
        // A combo, a saved line and a line sold in a unit of measure keep their price.
        if (line.complex != 1 && line.status != 1 && line.measure_id == 0) {
            unsaved << i;
            items << line.item_id;
        }
    }
    if (unsaved.isEmpty())
        return;
    try {
        const QSqlDatabase db = connection();
        position_prices own(db);
        const QHash<int, double> typed = type_prices(db, price_type_id, distinct_items(items));
        // The lines change only once every price is known.
        QList<double> prices;
        for (qsizetype i : unsaved) {
            const order_table_struct &line = table[i];
            prices << (typed.contains(line.item_id) ? typed.value(line.item_id)
                                                    : own.of(line.item_id, line.pos_id, true).value_or(line.price));
        }
        for (qsizetype i = 0; i < unsaved.size(); ++i)
            table[unsaved[i]].price = prices[i];
    } catch (const std::exception &error) {
        report_error(price_error, error);
    }
}

// The item's own row wins over its group's.
bool get_item_discount_service(int item_id, int &service_percent, int &discount_percent,
                               const order_header_struct &header)
{
    try {
        QSqlQuery row = run_query(connection(),
                                  "SELECT servicepercent, discountpercent FROM t_discount_items "
                                  "WHERE discountid = ? AND (itemid = ? OR itemid = "
                                  "(SELECT parentid FROM s_items WHERE id = ?)) "
                                  "ORDER BY CASE WHEN itemid = ? THEN 0 ELSE 1 END, id LIMIT 1",
                                  {header.discount_id, item_id, item_id, item_id});
        if (!row.next())
            return false;
        service_percent = row.value(0).toInt();
        discount_percent = row.value(1).toInt();
        return true;
    } catch (const std::exception &error) {
        report_error("Ошибка выполнения запроса при выборе скидки! ", error);
        return false;
    }
}
