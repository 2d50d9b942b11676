/*
 * Finds goods in s_items and lays them into a model as rows of text under named columns. The entry
 * points put together a statement from the shared SELECT, a condition and bound values; fill_found
 * runs it and reorders the columns, and show_found writes the navigation rows and then the goods.
 * The search runs before the model is cleared, so an empty result or a failed search leaves the
 * old rows in place. The connection is fetched from DM_BASE for each query, so DM_BASE must exist.
 */
#include "backroom/ItemBrowser.h"

#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"

#include <QSqlQuery>
#include <QStandardItemModel>

namespace {

// The order here is the order of values in each row that append() writes, and value() turns a name
// into a position through it. A new column therefore has to be added here and in every list of row
// values.
const QStringList browser_columns = {"id",     "parentid", "isgroup",   "itemid", "name",       "barcode",
                                     "price",  "weight",   "isservice", "idout",  "measurement"};

// The WHERE is left open for callers to append " AND ...". It does not test mark_deleted, so each
// caller that wants deleted items left out adds that itself. fill_found reads the columns by
// position, so their order matters.
const QString items_select =
    "SELECT si.id AS pos_id, si.id AS item_id, si.isgroup AS isgroup, si.mainShtrih AS barcode, si.idout AS idout, "
    "si.measurement, si.name AS item_name, si.price AS price, (CASE WHEN si.weight IS NULL THEN 0 ELSE si.weight "
    "END) AS weight, si.isservice AS isservice FROM s_items AS si WHERE si.i_useInMenu=1 ";
const QString items_order = " ORDER BY si.isgroup DESC, si.name";

QSqlDatabase connection()
{
    return DM_BASE->dbConnect();
}

// The condition of a search, its values bound; each item is one row, so extra barcodes and PLU rows are tests.
bound_statement condition(ItemBrowser::TSearchType type, const QString &text)
{
    // Each case returns as many binds as its SQL has question marks. For names the text is
    // upper-cased before binding; SQLite compares it with search_item_name as stored, MySQL with
    // upper(name).
    switch (type) {
    case ItemBrowser::ByName:
        return {is_sqlite(connection())
                    ? " AND (instr(si.search_item_name, ?) > 0 OR instr(upper(si.articul), ?) > 0)"
                    : " AND (LOCATE(?, upper(si.name)) > 0 OR LOCATE(?, upper(si.articul)) > 0)",
                {text.toUpper(), text.toUpper()}};
    case ItemBrowser::ByBarcode:
        return {" AND (si.mainShtrih = ? OR EXISTS (SELECT 1 FROM s_shtrih sh WHERE sh.itemid = si.id AND "
                "sh.shtrih = ?))",
                {text, text}};
    case ItemBrowser::ByPlu:
        return {" AND (CAST(si.plu AS CHAR) = ? OR EXISTS (SELECT 1 FROM s_items_plu sip WHERE sip.item_id = si.id "
                "AND sip.name = ?))",
                {text, text}};
    case ItemBrowser::ByCode:
        return {" AND si.isgroup = 0 AND si.id = ?", {text}};
    }
    return {};
}

void append(QStandardItemModel &model, const QVariantList &values)
{
    // Values are stored as text, a null one as an empty string, so readers convert them back with
    // toInt() and the like.
    QList<QStandardItem *> items;
    for (const QVariant &value : values)
        items << new QStandardItem(value.toString());
    model.appendRow(items);
}

// The found rows; nothing found leaves the model untouched.
bool fill_found(QStandardItemModel &model, int parentid, const bound_statement &found, int price_type)
{
    QSqlQuery rows = run_query(connection(), found.sql, found.binds);
    QList<QVariantList> found_rows;
    while (rows.next()) {
        const bool group = rows.value(2).toInt() == 1;
        // Reorders from the SELECT to browser_columns: name is position 6 in the query but 4 in
        // the row. parentid is always 0 here, since -1 marks a path row, and a group gets an empty
        // price.
        found_rows << QVariantList{rows.value(0), 0,
                                   rows.value(2), rows.value(1),
                                   rows.value(6), rows.value(3).toString(),
                                   group ? QString() : rows.value(7).toString(), rows.value(8),
                                   rows.value(9), rows.value(4),
                                   rows.value(5)};
    }
    return ItemBrowser::show_found(model, parentid, found_rows, price_type, 0);
}

}

bool ItemBrowser::show_found(QStandardItemModel &model, int parentid, const QList<QVariantList> &found_rows,
                             int price_type, const QVariant &path_last)
{
    // Each found row must hold one value per browser column, because the grid's repaintGrid()
    // dereferences an item in every cell.
    if (found_rows.isEmpty())
        return false;
    prepare(model);
    if (parentid != 0)
        append(model, {0, 0, 1, 0, "..", QString(), QString(), 0, 0, 0, path_last});
    const bound_statement path = menu_path_sql(parentid);
    if (!path.sql.isEmpty()) {
        QSqlQuery levels = run_query(connection(), path.sql, path.binds);
        while (levels.next())
            append(model, {levels.value(1), -1, levels.value(3), levels.value(2), levels.value(4), QString(),
                           QString(), 0, 0, 0, path_last});
    }
    for (const QVariantList &row : found_rows)
        append(model, row);
    // Runs last because it works on the rows already in the model. Price type 0 keeps the prices
    // as found.
    if (price_type > 0 && DM_WORK_BASE)
        DM_WORK_BASE->reAssignMenuStorePrice(&model, price_type);
    return true;
}

void ItemBrowser::prepare(QStandardItemModel &model)
{
    // clear() drops the columns and header labels along with the rows, so both are set again.
    model.clear();
    model.setColumnCount(browser_columns.size());
    model.setHorizontalHeaderLabels(browser_columns);
}

bool ItemBrowser::fill(QStandardItemModel &model, int parentid, TSearchType type, const QString &text, int price_type)
{
    bound_statement found;
    if (text.isEmpty()) {
        found = {items_select + " AND si.parentid = ? AND mark_deleted = 0 " + items_order, {parentid}};
    } else {
        // A search covers all groups and passes parentid 0 on, which leaves out the ".." row; only
        // searches are cut at search_limit.
        const bound_statement where = condition(type, text);
        found = {items_select + " AND mark_deleted = 0 " + where.sql + items_order + " LIMIT "
                     + QString::number(search_limit),
                 where.binds};
    }
    return fill_found(model, text.isEmpty() ? parentid : 0, found, price_type);
}

bool ItemBrowser::fill_item(QStandardItemModel &model, int item_id, int price_type)
{
    // mark_deleted is not tested here, so an item marked deleted is still found by its id as long
    // as i_useInMenu is 1.
    return fill_found(model, 0, {items_select + " AND si.id = ?", {item_id}}, price_type);
}

bool ItemBrowser::item_exists(TSearchType kind, const QString &text)
{
    if (text.isEmpty())
        return false;
    const bound_statement where = condition(kind, text);
    return run_query(connection(), items_select + " AND mark_deleted = 0 " + where.sql + " LIMIT 1", where.binds)
        .next();
}

QVariant ItemBrowser::value(const QStandardItemModel &model, int row, const QString &column)
{
    // An unknown column name gives position -1, hence an invalid index and an invalid QVariant.
    return model.index(row, browser_columns.indexOf(column)).data();
}
