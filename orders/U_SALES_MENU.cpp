// The order screen's menu store: a level or a search, the group path, stock and stop-list marks.
#include "orders/U_SALES.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/ConnectionStatements.h"
#include "core/point/U_CONFIG.h"
#include "orders/SalesMenuStatements.h"

#include <QSqlQuery>
#include <QStringList>

#include <optional>

using namespace SalesMenuStatements;

namespace {

// Turns the menu into SQL and reads it back for the order screen: levels, searches, group paths,
// single items and scanned codes. The menu queries are assembled from the fragments of
// point_menu(), so the same code serves the point's own menu table and the goods marked for the
// menu. menu_sql joins the pieces: the path of groups first, then the entries of the level or
// search, each with its stock. Binds are positional and must be added in the order of the
// placeholders in the text. Exceptions caught here are reported and end in an empty, partial or
// default result.
const QString menu_error = QStringLiteral("Ошибка выполнения запроса при выборе меню! ");
const QString remain_error = QStringLiteral("Ошибка при выборе остатков для товара... ");

constexpr int search_limit = 60;

// Where the entries come from: the point's menu (m) with its goods (i), or the goods marked for the menu (i).
struct menu_source
{
    // The texts are SQL fragments that rely on the aliases set in this one. Alias i exists in both
    // modes and may be written directly, as in i.weight; m exists only with the menu table, so
    // price, parent or name order must go through the fields. Wherever shown is put into a
    // statement, shown_binds must be bound at the same place.
    QString from;
    QString position;
    QString item;
    QString isgroup;
    QString parent;
    QString name_order;
    QString base_price;
    QString division;
    QString shown;         // the point's entries that are not marked deleted
    QVariantList shown_binds;
};

menu_source point_menu()
{
    // Here a position and its item are the same row, so pos_id equals item_id. With the menu table
    // one item can stand at several positions with different prices, and shown then tests the
    // deletion mark of the position, not of the goods row.
    if (use_items_as_menu)
        return {"s_items i", "i.id", "i.id", "i.isgroup", "i.parentid", "i.name", "i.price", "i.i_printer",
                "i.i_useInMenu = 1 AND i.mark_deleted = 0", {}};
    return {"t_menu_items m JOIN s_items i ON i.id = m.itemid", "m.id", "m.itemid", "m.isgroup", "m.parentid",
            "m.name", "m.price", "m.printer", "m.menuid = ? AND m.mark_deleted = 0", {point_menu_id}};
}

// search_type is passed on as one of these numbers, 0 to 4, so changing the order changes which
// search runs. A number outside the list falls to the search by name.
enum search_kind { by_name, by_barcode, by_plu, by_code, by_article };

// A code is a whole number; any other text matches nothing.
QVariant code_value(const QString &text)
{
    // The failed case is bound as null, because comparing a column with null is not true for any
    // row. "0042" looks for 42; "12a", or a number too long for 64 bits, finds nothing.
    bool ok = false;
    const qlonglong code = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(code) : QVariant(QMetaType::fromType<qlonglong>());
}

bound_statement search_condition(const QSqlDatabase &db, const menu_source &source, int kind, const QString &text)
{
    const QString upper = text.toUpper();
    switch (kind) {
    case by_barcode:
        // EXISTS keeps an item with several matching barcodes to one row, where a join would
        // repeat it.
        return {"(i.mainShtrih = ? OR EXISTS (SELECT 1 FROM s_shtrih sh WHERE sh.itemid = i.id AND sh.shtrih = ?))",
                {upper, upper}};
    case by_plu:
        return {"i.plu = ?", {code_value(upper)}};
    case by_code:
        return {"i.idout = ? AND " + source.isgroup + " = 0", {code_value(upper)}};
    case by_article:
        return {"UPPER(i.articul) LIKE ? ESCAPE '!' AND " + source.isgroup + " = 0", {contains_pattern(text)}};
    default: {
        // SQLite keeps the upper-cased name in a column of its own.
        const QString name = is_sqlite(db) ? QStringLiteral("i.search_item_name") : QStringLiteral("UPPER(i.name)");
        // The brackets matter: level_statement appends this after AND, and a bare OR would let
        // entries of other menus or deleted ones through. Groups can be found here, unlike in the
        // searches by code and by article. The same pattern is bound twice, once for each
        // placeholder.
        return {"(" + name + " LIKE ? ESCAPE '!' OR UPPER(i.articul) LIKE ? ESCAPE '!')",
                {contains_pattern(text), contains_pattern(text)}};
    }
    }
}

// The entries of a level, or of a search over the whole menu, with the time-of-day prices of list time_price. The
// stop-list, certificate and time-price lookups are subqueries, so that each position stays one row.
bound_statement level_statement(int time_price, int parent_id, const std::optional<bound_statement> &search)
{
    const menu_source source = point_menu();
    bound_statement statement;
    // The certificate join reads one row per item, the lowest id: certificates 5 and 9 for the
    // same item give one entry with certificate_id 5. Joining the table directly would show the
    // item twice.
    statement.sql = "SELECT CASE WHEN EXISTS (SELECT 1 FROM d_stop_list sl WHERE sl.menu_item_id = " + source.item
                    + ") THEN 1 ELSE 0 END AS in_stop_list, " + source.position + " AS pos_id, " + source.item
                    + " AS item_id, " + source.isgroup + " AS isgroup, i.name AS item_name, "
                    + time_price_or(source.item, source.base_price) + " AS price, " + source.division
                    + " AS division_id, i.weight, i.complex, i.isservice, "
                      "CASE WHEN c.id IS NULL THEN 0 ELSE 1 END AS certificate, COALESCE(c.id, 0) AS certificate_id "
                      "FROM " + source.from
                    + " LEFT JOIN (SELECT itemid, MIN(id) AS id FROM s_certificates GROUP BY itemid) c ON c.itemid = "
                    + source.item + " WHERE " + source.shown;
    // The time-price list comes first because its placeholder stands in the select list, ahead of
    // those in the WHERE part. The search text or the parent id is added last, as its condition
    // closes that part.
    statement.binds << time_price << source.shown_binds;
    // A search replaces the parent condition, so it covers the whole menu whatever parent_id is.
    // Its result is cut to search_limit rows below, while a level is returned in full.
    if (search) {
        statement.sql += " AND " + search->sql;
        statement.binds << search->binds;
    } else {
        statement.sql += " AND " + source.parent + " = ?";
        statement.binds << parent_id;
    }
    statement.sql += " ORDER BY " + source.isgroup + " DESC, " + source.name_order;
    if (search)
        statement.sql += " LIMIT " + QString::number(search_limit);
    return statement;
}

// The ids from group_id up to the top-most group of the point's menu; a loop in the parents ends the walk.
QList<int> path_ids(const QSqlDatabase &db, int group_id)
{
    const menu_source source = point_menu();
    TPreparedStatement parent_of(db, "SELECT " + source.parent + " FROM " + source.from + " WHERE " + source.shown
                                         + " AND " + source.position + " = ?");
    QList<int> ids;
    // An id joins the list once its row is found, and the walk ends at parent 0, at a hidden or
    // missing row, or at an id already seen. Group 12 under 5 under 0 gives 12, 5; if 5 pointed
    // back to 12, the result would be the same instead of an endless loop.
    for (int id = group_id; id > 0 && !ids.contains(id);) {
        QSqlQuery &row = parent_of.run(source.shown_binds + QVariantList{id});
        if (!row.next())
            break;
        ids << id;
        id = row.value(0).toInt();
    }
    return ids;
}

// The stock of items in the point's warehouse: one prepared statement for a whole level, none without a warehouse.
class remain_lookup
{
public:
    explicit remain_lookup(const QSqlDatabase &db)
    {
        // With no warehouse, or after a failed preparation, the statement stays empty and of()
        // answers 0 without a query. A preparation error is therefore reported once, not again for
        // each entry of the level.
        if (warehouseid == 0)
            return;
        try {
            statement.emplace(db, "SELECT quantity FROM temp_remains WHERE item_id = ? AND warehouseid = ? "
                                  "ORDER BY id LIMIT 1");
        } catch (const std::exception &error) {
            report_error(remain_error, error);
        }
    }

    double of(int item_id)
    {
        if (!statement)
            return 0;
        try {
            QSqlQuery &row = statement->run({item_id, warehouseid});
            return row.next() ? row.value(0).toDouble() : 0;
        } catch (const std::exception &error) {
            report_error(remain_error, error);
            return 0;
        }
    }

private:
    std::optional<TPreparedStatement> statement;
};

menu_struct all_entry()
{
    menu_struct entry;
    entry.isgroup = 1;
    entry.name = QStringLiteral("Все");
    return entry;
}

// "Все" and the groups from the top down to parent_id.
menu_store_type path_entries(const QSqlDatabase &db, int parent_id)
{
    // The list starts with the "Все" entry before anything is queried, so a failed or empty path
    // still leaves the user that entry.
    menu_store_type entries{all_entry()};
    const bound_statement path = menu_path_sql(parent_id);
    if (path.sql.isEmpty())
        return entries;
    try {
        QSqlQuery rows = run_query(db, path.sql, path.binds);
        while (rows.next()) {
            menu_struct entry;
            entry.pos_id = rows.value("pos_id").toInt();
            entry.item_id = rows.value("item_id").toInt();
            entry.isgroup = rows.value("isgroup").toInt();
            entry.name = rows.value("item_name").toString();
            entry.division_id = -1;
            entries << entry;
        }
    } catch (const std::exception &error) {
        report_error(menu_error, error);
    }
    return entries;
}

menu_struct level_entry(const QSqlQuery &row, remain_lookup &remains)
{
    menu_struct entry;
    entry.pos_id = row.value("pos_id").toInt();
    entry.item_id = row.value("item_id").toInt();
    entry.in_stop_list = row.value("in_stop_list").toInt();
    entry.isgroup = row.value("isgroup").toInt();
    entry.name = row.value("item_name").toString();
    entry.remain_count = remains.of(entry.item_id);
    // price_value takes the entry's name, so the name has to be set before this line.
    entry.price = price_value(row.value("price"), entry.name);
    entry.division_id = row.value("division_id").toInt();
    entry.weight = row.value("weight").toInt();
    entry.complex = row.value("complex").toInt();
    entry.certificate = row.value("certificate").toInt();
    entry.certificate_id = row.value("certificate_id").toInt();
    entry.isservice = row.value("isservice").toInt();
    return entry;
}

}

bool TSalesMenu::menu_sql(menu_store_type &temp_array, int parent_id, int &first_no_p, int &now_page_p,
                          const QString &item_name)
{
    const QSqlDatabase db = connection();
    temp_array.clear();
    if (parent_id != 0)
        temp_array = path_entries(db, parent_id);
    bool ran = false;
    try {
        std::optional<bound_statement> search;
        if (!item_name.isEmpty())
            search = search_condition(db, point_menu(), view == 0 ? by_name : search_type, item_name);
        const bound_statement level = level_statement(time_price_in_force(db), parent_id, search);
        QSqlQuery rows = run_query(db, level.sql, level.binds);
        // The level is taken whole or not at all.
        menu_store_type entries;
        remain_lookup remains(db);
        while (rows.next())
            entries << level_entry(rows, remains);
        // Reading the entries into a separate list first means that a failure halfway leaves just
        // the path in temp_array, and the function returns false.
        temp_array << entries;
        ran = true;
    } catch (const std::exception &error) {
        report_error(menu_error, error);
    }
    // The path counts too: an empty group still gives page 1, since its path holds at least "Все".
    // Page 0 is left for the top level or a search there without entries.
    now_page_p = temp_array.isEmpty() ? 0 : 1;
    first_no_p = 0;
    parent = parent_id;
    return ran;
}

double TSalesMenu::get_remain_count(int item_id)
{
    remain_lookup remains(connection());
    return remains.of(item_id);
}

bound_statement menu_path_sql(int group_id)
{
    // An empty statement is the answer for no group, an unknown group and a failed walk alike, so
    // callers must test sql before running it.
    if (group_id <= 0)
        return {};
    QList<int> ids;
    try {
        ids = path_ids(connection(), group_id);
    } catch (const std::exception &error) {
        report_error(menu_error, error);
        return {};
    }
    if (ids.isEmpty())
        return {};
    const menu_source source = point_menu();
    // The ids were found in the point's menu: each selection takes its row by key alone.
    QStringList selections;
    bound_statement statement;
    for (qsizetype level = 0; level < ids.size(); ++level) {
        selections << "SELECT " + QString::number(level) + " AS path_order, " + source.parent + " AS parentid, "
                          + source.position + " AS pos_id, " + source.item + " AS item_id, " + source.isgroup
                          + " AS isgroup, i.name AS item_name, " + source.base_price + " AS price, "
                          + source.division + " AS division_id, i.weight AS weight, i.complex AS complex, "
                          "0 AS certificate FROM " + source.from + " WHERE " + source.position + " = ?";
        // ids runs from the group upwards, while level counts from the top, hence the reversed
        // index. For ids 12, 5 level 0 binds 5 and level 1 binds 12, so the outer ORDER BY
        // path_order lists the parent first; UNION ALL alone promises no order.
        statement.binds << ids[ids.size() - 1 - level];
    }
    statement.sql = "SELECT parentid, pos_id, item_id, isgroup, item_name, price, division_id, weight, complex, "
                    "certificate FROM (" + selections.join(" UNION ALL ") + ") path ORDER BY path_order";
    return statement;
}

void get_menu_item(int item_id, order_table_struct &line)
{
    const menu_source source = point_menu();
    try {
        // An item at several positions is taken from the first one, groups before goods and then
        // by name. The price is the base price: the time-of-day list used by level_statement is
        // not applied here.
        QSqlQuery row = run_query(connection(),
                                  "SELECT i.name, i.isservice, " + source.division + ", " + source.item + ", "
                                      + source.base_price + ", i.weight FROM " + source.from + " WHERE "
                                      + source.shown + " AND " + source.item + " = ? ORDER BY " + source.isgroup
                                      + " DESC, " + source.name_order + " LIMIT 1",
                                  source.shown_binds + QVariantList{item_id});
        if (!row.next()) {
            line.item_name = QStringLiteral("НОМЕНКЛАТУРА НЕ НАЙДЕНА!");
            // item_id becomes 0 as well, so a caller can tell the unknown item by it and not just
            // by the text. When the query raises instead, the line keeps what it held.
            line.isservice = line.division_id = line.item_id = line.weight = 0;
            line.price = 0;
            return;
        }
        line.item_name = row.value(0).toString();
        line.isservice = row.value(1).toInt();
        line.division_id = row.value(2).toInt();
        line.item_id = row.value(3).toInt();
        line.price = price_value(row.value(4), line.item_name);
        line.weight = row.value(5).toInt();
    } catch (const std::exception &error) {
        report_error(price_error, error);
    }
}

bool item_in_stop_list(int item_id)
{
    try {
        // A failed check is reported and answers false, the same as for an item that is not on the
        // list.
        return run_query(connection(), "SELECT 1 FROM d_stop_list WHERE menu_item_id = ? LIMIT 1", {item_id}).next();
    } catch (const std::exception &error) {
        report_error("Ошибка при проверке стоп-листа! ", error);
        return false;
    }
}

QVector<item_unit> TSalesMenu::get_item_specifications(int item_id)
{
    QVector<item_unit> units;
    try {
        // The units are kept in s_shtrih, the table the barcode searches read too. The LEFT JOINs
        // keep a row whose item or unit record is gone, with an empty name.
        QSqlQuery rows = run_query(connection(),
                                   "SELECT s.id, i.name AS item_name, u.name AS measure_name, s.price, s.measureid "
                                   "AS mid FROM s_shtrih s LEFT JOIN s_items i ON i.id = s.itemid "
                                   "LEFT JOIN s_units_of_measurement u ON u.id = s.measureid "
                                   "WHERE s.itemid = ? AND (s.shtrih IS NULL OR s.shtrih = '') ORDER BY s.id",
                                   {item_id});
        while (rows.next())
            units.append({rows.value("id").toInt(), rows.value("item_name").toString(),
                          rows.value("measure_name").toString(), rows.value("price").toDouble(),
                          rows.value("mid").toInt()});
    } catch (const std::exception &error) {
        report_error(menu_error, error);
    }
    return units;
}

QVector<std::pair<QString, double>> TSalesMenu::item_price_types(int item_id)
{
    QVector<std::pair<QString, double>> prices;
    try {
        // A price type appears once for each of its dated rows, oldest first and including dates
        // still ahead, whereas get_price_of_type picks the latest one already in force.
        QSqlQuery rows = run_query(connection(),
                                   "SELECT t.name, r.price FROM r_prices_types r JOIN s_prices_types t ON "
                                   "t.id = r.pricetypeid WHERE r.itemid = ? ORDER BY r.dt, t.id",
                                   {item_id});
        while (rows.next())
            prices.append({rows.value(0).toString(), rows.value(1).toDouble()});
    } catch (const std::exception &error) {
        report_error(menu_error, error);
    }
    return prices;
}

QVector<std::pair<int, QString>> TSalesMenu::line_notes(int item_id)
{
    QVector<std::pair<int, QString>> notes;
    try {
        // The item id is bound twice: for the item's own notes and for finding its parent group.
        // Notes filed under 0 or -2 are added for any item. One WHERE covers all the cases, so a
        // note that fits two of them is still returned once.
        QSqlQuery rows = run_query(connection(),
                                   "SELECT n.id, n.name, n.itemid FROM s_note n WHERE n.itemid IN (?, 0, -2) OR "
                                   "n.itemid = (SELECT i.parentid FROM s_items i WHERE i.id = ?) ORDER BY n.id",
                                   {item_id, item_id});
        while (rows.next())
            notes.append({rows.value(0).toInt(), rows.value(1).toString()});
    } catch (const std::exception &error) {
        report_error(menu_error, error);
    }
    return notes;
}

namespace {

// The goods whose ids the statement selects: a small set the menu's rows are tested against, so that a large menu
// is not joined to its goods row by row before the test.
QVector<scanned_row> scanned_rows(const QString &ids, const QVariantList &condition_binds)
{
    const menu_source source = point_menu();
    const QString condition = source.item + " IN (" + ids + ")";
    // The warehouse comes first because its placeholder is in the join, before the WHERE part; the
    // values for ids come last, where the IN list stands.
    QVariantList binds = {warehouseid};
    binds += source.shown_binds;
    binds += condition_binds;
    QVector<scanned_row> rows;
    try {
        // Groups are left out, and the goods row's own deletion mark is tested besides shown,
        // which with the menu table looks at the position alone. An item at several positions
        // gives a row for each. Missing stock is null and read as 0.
        QSqlQuery found = run_query(
            connection(),
            "SELECT " + source.position + " AS pos_id, " + source.item + " AS item_id, " + source.name_order
                + " AS item_name, " + source.base_price + " AS price, " + source.division
                + " AS division_id, i.weight, i.complex, i.isservice, (SELECT MIN(sl.id) FROM d_stop_list sl WHERE "
                  "sl.menu_item_id = " + source.item + ") AS is_stop_list, r.quantity AS rq FROM " + source.from
                + " LEFT JOIN temp_remains r ON r.item_id = i.id AND r.warehouseid = ? WHERE " + source.shown
                + " AND " + source.isgroup + " = 0 AND i.mark_deleted = 0 AND " + condition + " ORDER BY "
                + source.name_order,
            binds);
        while (found.next())
            rows.append({found.value("pos_id").toInt(), found.value("item_id").toInt(),
                         found.value("item_name").toString(), found.value("price").toDouble(),
                         found.value("division_id").toInt(), found.value("weight").toInt(),
                         found.value("complex").toInt(), found.value("isservice").toInt(),
                         !found.value("is_stop_list").isNull(), found.value("rq").toDouble()});
    } catch (const std::exception &error) {
        report_error(menu_error, error);
    }
    return rows;
}

}

QVector<scanned_row> TSalesMenu::rows_by_barcode(const QString &barcode)
{
    // The code may be the item's main barcode or one of its further ones, so it is bound once for
    // each table. UNION drops an id found in both.
    return scanned_rows("SELECT b.id FROM s_items b WHERE b.mainShtrih = ? UNION SELECT sh.itemid FROM s_shtrih sh "
                        "WHERE sh.shtrih = ?",
                        {barcode, barcode});
}

// Rounding lets a fractional plu match: 17.2 is found by 17. Several goods may share a code, so
// the caller has to expect more than one row.
QVector<scanned_row> TSalesMenu::rows_by_code(qlonglong code, bool by_plu)
{
    // Bound as a number: SQLite never finds ROUND(plu) equal to a text.
    return scanned_rows(by_plu ? QStringLiteral("SELECT c.id FROM s_items c WHERE ROUND(c.plu) = ?")
                               : QStringLiteral("SELECT c.id FROM s_items c WHERE c.idout = ?"),
                        {code});
}
