/*
 * Holds the database and printing work behind the packing, sticker and counting screens: menu
 * browsing, weight label codes, shelf labels, sticker lists and the scan count. Browsing and
 * sticker prices depend on use_items_as_menu, which picks the item catalogue or the point's menu
 * as the source. Text search is written twice, for SQLite and for the other database, because
 * their substring functions differ. Statements are assembled together with their bound values, so
 * each added condition must append its binds in the order of its question marks.
 */
#include "backroom/PackingQueries.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPrinters.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {

constexpr int code_limit = 99999;   // five digits of the label's code fields

QSqlDatabase connection()
{
    return DM_BASE->dbConnect();
}

// The menu positions' search conditions, values bound; extra barcodes and PLU rows are tests, so each position is
// one row.
bound_statement menu_condition(ItemBrowser::TSearchType type, const QString &text)
{
    switch (type) {
    case ItemBrowser::ByName:
        // The text is upper-cased here, so on SQLite it matches only what search_item_name holds
        // in upper case; the other branch upper-cases the name in the query itself.
        return {is_sqlite(connection()) ? " AND instr(si.search_item_name, ?) > 0" : " AND LOCATE(?, upper(si.name)) > 0",
                {text.toUpper()}};
    case ItemBrowser::ByBarcode:
        // The text is bound twice, once for the main barcode and once for the extra ones. EXISTS
        // keeps a position from being repeated when several extra barcodes match.
        return {" AND (si.mainShtrih = ? OR EXISTS (SELECT 1 FROM s_shtrih sh WHERE sh.itemid = tmi.itemid AND "
                "sh.shtrih = ?))",
                {text, text}};
    case ItemBrowser::ByPlu:
        return {" AND (CAST(si.plu AS CHAR) = ? OR EXISTS (SELECT 1 FROM s_items_plu sip WHERE sip.item_id = "
                "tmi.itemid AND sip.name = ?))",
                {text, text}};
    case ItemBrowser::ByCode:
        return {" AND tmi.isgroup = 0 AND tmi.itemid = ?", {text}};
    }
    return {};
}

bool fill_menu(QStandardItemModel &model, int parentid, ItemBrowser::TSearchType type, const QString &text,
               int price_type)
{
    // The loop below reads these columns by number, so a column added or moved here must be
    // followed there. The LEFT JOIN keeps positions without a matching item, which an inner join
    // would drop.
    const QString select =
        "SELECT tmi.id AS pos_id, tmi.itemid AS item_id, tmi.isgroup AS isgroup, si.mainShtrih AS barcode, "
        "si.idout AS idout, tmi.name AS item_name, tmi.price AS price, (CASE WHEN si.weight IS NULL THEN 0 ELSE "
        "si.weight END) AS weight, si.isservice AS isservice FROM t_menu_items AS tmi LEFT JOIN s_items AS si ON "
        "si.id = tmi.itemid WHERE tmi.menuid = ? AND tmi.mark_deleted = 0 ";
    const QString order = " ORDER BY tmi.isgroup DESC, tmi.name";
    bound_statement found{select, {point_menu_id}};
    // An empty text lists one folder of the menu. Any other text searches the whole menu
    // regardless of folder, cut off at search_limit, and the result is shown under parent 0.
    if (text.isEmpty()) {
        found.sql += " AND tmi.parentid = ?" + order;
        found.binds << parentid;
    } else {
        const bound_statement where = menu_condition(type, text);
        found.sql += where.sql + order + " LIMIT " + QString::number(ItemBrowser::search_limit);
        found.binds += where.binds;
        parentid = 0;
    }
    QSqlQuery rows = run_query(connection(), found.sql, found.binds);
    QList<QVariantList> found_rows;
    while (rows.next()) {
        const bool group = rows.value(2).toInt() == 1;
        found_rows << QVariantList{rows.value(0), 0, rows.value(2), rows.value(1), rows.value(5),
                                   rows.value(3).toString(), group ? QString() : rows.value(6).toString(),
                                   rows.value(7), rows.value(8), rows.value(4), QString()};
    }
    return ItemBrowser::show_found(model, parentid, found_rows, price_type, QString());
}

// The digits of a whole number that fits five places, or an empty text.
QString five_digits(qint64 value)
{
    // Short numbers are padded with zeros on the left: 42 becomes "00042". 99999 still fits,
    // 100000 gives the empty text that callers test for.
    return value < 0 || value > code_limit ? QString() : QString("%1").arg(value, 5, 10, QChar('0'));
}

// The quantity text in thousandths: "." and "," both start the fraction, digits after the third are dropped;
// -1 for a text that is no such number.
qint64 thousandths(const QString &text)
{
    QString whole = text.trimmed();
    QString fraction;
    const qsizetype mark = whole.indexOf(QRegularExpression("[.,]"));
    if (mark >= 0) {
        fraction = whole.mid(mark + 1);
        whole.truncate(mark);
    }
    static const QRegularExpression digits("^[0-9]*$");
    // One side of the mark may be empty, so ".5" and "5." pass, but a lone mark does not. A second
    // mark stays in the fraction and fails the digit test, and so does a minus sign. Nine digits
    // at most keep the multiplication by 1000 well inside 64 bits.
    if ((whole.isEmpty() && fraction.isEmpty()) || !digits.match(whole).hasMatch()
        || !digits.match(fraction).hasMatch() || whole.size() > 9)
        return -1;
    // Zeros are added before cutting to three places, so the fraction counts as thousandths
    // whatever its length: "1,5" gives "500" and 1500, "0.0259" gives "025" and 25.
    fraction = (fraction.left(3) + "000").left(3);
    return whole.toLongLong() * 1000 + fraction.toLongLong();
}

}

bool Packing::fill_browser(QStandardItemModel &model, int parentid, ItemBrowser::TSearchType type,
                           const QString &text, int price_type)
{
    // The same arguments serve both sources, so the caller need not know whether it browses items
    // or menu positions.
    if (use_items_as_menu)
        return ItemBrowser::fill(model, parentid, type, text, price_type);
    return fill_menu(model, parentid, type, text, price_type);
}

QList<QPair<int, QString>> Packing::price_types(const QString &first_name)
{
    // Id 0 stands for the price outside the price types, shown under the caller's name for it and
    // placed ahead of the table's rows.
    QList<QPair<int, QString>> types = {{0, first_name}};
    QSqlQuery rows = run_query(connection(), "SELECT id, name FROM s_prices_types ORDER BY id");
    while (rows.next())
        types << QPair<int, QString>{rows.value(0).toInt(), rows.value(1).toString()};
    return types;
}

Packing::TLabelCode Packing::weight_label_code(const QString &prefix, const QString &idout, const QString &quantity,
                                               bool weighed)
{
    TLabelCode label;
    const qint64 amount = thousandths(quantity);
    // Weighed goods keep the thousandths, so 1.5 becomes 1500; piece goods drop the fraction, so
    // "3.7" becomes 3. A piece quantity of "0.5" becomes 0 and is reported as no quantity, like an
    // unreadable text, whose amount is -1.
    const qint64 value = weighed ? amount : amount / 1000;
    if (amount <= 0 || value == 0) {
        label.no_quantity = true;
        label.error = "Не указано количество для этикетки";
        return label;
    }
    bool code_ok = false;
    const qint64 item_code = idout.trimmed().toLongLong(&code_ok);
    // Both a code that is not a number and one outside 0 to 99999 end as empty digits, so one
    // message covers them.
    const QString item_digits = code_ok ? five_digits(item_code) : QString();
    if (item_digits.isEmpty()) {
        label.error = "Код товара \"" + idout + "\" не помещается в штрих-код весовой этикетки (не более 5 цифр)";
        return label;
    }
    const QString quantity_digits = five_digits(value);
    // For weighed goods the largest value that fits is 99.999, stored as 99999; 100 gives 100000
    // and is refused.
    if (quantity_digits.isEmpty()) {
        label.error = weighed ? "Вес 100 кг и более не помещается в штрих-код весовой этикетки"
                              : "Количество более 99999 не помещается в штрих-код этикетки";
        return label;
    }
    // EAN-13 takes twelve digits before the check digit, and ten come from the two fields, so the
    // prefix has to supply two. Item 42 at 1.5 adds "00042" and "01500" after it.
    label.code = add_ean13_check_digit(prefix + item_digits + quantity_digits);
    return label;
}

QString Packing::print_weight_label(const QString &item_name, const QString &price, const QString &weight,
                                    double sum, const QString &code, const QString &printer)
{
    Report report;
    report.load(program_dir + "/reports/sticker_weight.fr3");
    report.setVariable("item_name", item_name);
    report.setVariable("price", price);
    report.setVariable("weight", weight);
    report.setVariable("sum", QString::number(sum, 'f', 2));
    QString barcode_error;
    // A code the report does not accept is caught here so that the label is still printed; the
    // error text goes back to the caller, and an empty result means the barcode was set.
    try {
        report.setBarcodeData("barcode1", code);
    } catch (const std::exception &error) {
        barcode_error = error_text(error);
    }
    const PreparedReport prepared = report.prepareFor("print", printer);
    QString file;
    // Only a file printer needs a path, built in the documents folder with the ending that suits
    // the printer and report; for other printers it stays empty.
    if (ReportPrinters::isFilePrinter(printer))
        file = ReportPrinters::checkFilePath(get_documents_folder(),
                                             ReportPrinters::documentEnding(printer, report.file()));
    ReportPrinters::print(prepared, printer, file, "Весовая этикетка " + item_name);
    return barcode_error;
}

QPair<QString, int> Packing::sticker_source(const QString &barcode)
{
    QPair<QString, int> source;
    QSqlQuery item = run_query(connection(), "SELECT id FROM s_items WHERE mainShtrih = ?", {barcode});
    if (item.next())
        source = {"items", item.value(0).toInt()};
    // This lookup runs even after a main barcode was found, and its match replaces the earlier
    // one. The id belongs to the table named beside it, so the two must travel together; an
    // unknown barcode leaves the name empty.
    QSqlQuery extra = run_query(connection(), "SELECT id FROM s_shtrih WHERE shtrih = ?", {barcode});
    if (extra.next())
        source = {"shtrih", extra.value(0).toInt()};
    return source;
}

QStringList Packing::print_shelf_labels(const QList<TShelfLabel> &rows, const QString &printer, int rg_type,
                                        int price_id, const TStickerPrinter &print)
{
    QStringList messages;
    for (const TShelfLabel &row : rows) {
        const int count = row.quantity.toInt();
        // Rows without a barcode or a positive count are passed over silently, without a message.
        if (row.barcode.isEmpty() || count <= 0)
            continue;
        // The try is inside the loop, so a row that fails adds its message and the rows after it
        // are still printed.
        try {
            const QPair<QString, int> source = sticker_source(row.barcode);
            if (source.first.isEmpty()) {
                messages << "Штрих-код " + row.barcode + " (" + row.name + ") не найден в справочнике товаров";
                continue;
            }
            print(source.second, source.first, printer, rg_type, count, price_id);
        } catch (const std::exception &error) {
            messages << error_text(error);
        }
    }
    return messages;
}

QList<QPair<int, QString>> Packing::sale_price_types()
{
    // The item card's own price is offered in every case; the point's selling price type follows
    // only when sell_price_id exists in the table.
    QList<QPair<int, QString>> types = {{0, "Карточка товара"}};
    QSqlQuery rows = run_query(connection(), "SELECT id, name FROM s_prices_types WHERE id = ?", {sell_price_id});
    if (rows.next())
        types << QPair<int, QString>{rows.value(0).toInt(), rows.value(1).toString()};
    return types;
}

QList<Packing::TStickerItem> Packing::sticker_items(int price_type, const QString &search)
{
    const QSqlDatabase db = connection();
    bound_statement statement;
    statement.sql = "SELECT i.id, i.name, i.description, ";
    // A chosen price type starts from the item's own price, which the loop below replaces. Without
    // one, the price comes from the menu unless items serve as the menu. The menu id is bound
    // first because its expression stands in the select list, ahead of the conditions added later.
    if (price_type > 0 || use_items_as_menu) {
        statement.sql += "i.price FROM s_items AS i WHERE i.isgroup = 0";
    } else {
        // Each item once, at its first position of the point's menu.
        statement.sql += menu_price_sql + " FROM s_items AS i WHERE i.isgroup = 0";
        statement.binds << point_menu_id;
    }
    if (price_type > 0) {
        // Only items with a price of this type are listed. Testing with EXISTS rather than joining
        // keeps one row for each item.
        statement.sql += " AND EXISTS (SELECT 1 FROM r_prices_types AS rp WHERE rp.itemid = i.id AND "
                         "rp.pricetypeid = ? AND rp.price IS NOT NULL)";
        statement.binds << price_type;
    }
    if (!search.isEmpty()) {
        statement.sql += is_sqlite(db) ? " AND (instr(i.search_item_name, ?) > 0 OR instr(i.mainShtrih, ?) > 0 OR "
                                         "EXISTS (SELECT 1 FROM s_shtrih AS sh WHERE sh.itemid = i.id AND "
                                         "instr(sh.shtrih, ?) > 0))"
                                       : " AND (LOCATE(?, UPPER(i.name)) > 0 OR LOCATE(?, i.mainShtrih) > 0 OR "
                                         "EXISTS (SELECT 1 FROM s_shtrih AS sh WHERE sh.itemid = i.id AND "
                                         "LOCATE(?, sh.shtrih) > 0))";
        // Three values for three question marks: the name is compared in upper case, both barcode
        // tests take the text as typed.
        statement.binds << search.toUpper() << search << search;
    }
    statement.sql += " ORDER BY i.name LIMIT " + QString::number(sticker_item_limit);
    QSqlQuery rows = run_query(db, statement.sql, statement.binds);
    QList<TStickerItem> items;
    while (rows.next()) {
        TStickerItem item{rows.value(0).toInt(), rows.value(1).toString(), rows.value(2).toString(),
                          rows.value(3).toDouble()};
        // The price is looked up item by item after the row limit has applied, with the price just
        // read passed along.
        if (price_type > 0)
            item.price = get_price_of_type(item.id, price_type, item.price);
        items << item;
    }
    return items;
}

QList<Packing::TStickerBarcode> Packing::sticker_barcodes(int item_id)
{
    // The main barcode comes first because 'items' sorts before 'shtrih'. b_id is an id in the
    // table that table_type names, so equal ids from the two halves are different barcodes.
    QSqlQuery rows = run_query(connection(),
                               "SELECT mainShtrih AS barcode, 'items' AS table_type, id AS b_id FROM s_items WHERE "
                               "id = ? UNION SELECT shtrih AS barcode, 'shtrih' AS table_type, id AS b_id FROM "
                               "s_shtrih WHERE itemid = ? ORDER BY table_type, b_id",
                               {item_id, item_id});
    QList<TStickerBarcode> barcodes;
    while (rows.next())
        barcodes << TStickerBarcode{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toInt()};
    return barcodes;
}

Packing::TCountRow Packing::count_scan(const QString &barcode)
{
    if (barcode.isEmpty())
        return {};
    const QSqlDatabase db = connection();
    // An item matches by its main or by an extra barcode; if several do, the lowest id is taken,
    // so repeated scans reach the same item.
    QSqlQuery item = run_query(db,
                               "SELECT id, name, price FROM s_items WHERE mainShtrih = ? OR EXISTS (SELECT 1 FROM "
                               "s_shtrih sh WHERE sh.itemid = s_items.id AND sh.shtrih = ?) ORDER BY id LIMIT 1",
                               {barcode, barcode});
    const bool known = item.next();
    const QVariant item_id = known ? item.value(0) : QVariant();
    TTransaction transaction(db);
    // A known item is counted by its id, so scans of its different barcodes add to one row. An
    // unknown barcode has no item id and is matched by its text among the rows without an item.
    // The lookup and the write that depends on it share one transaction.
    QSqlQuery counted = known ? run_query(db, "SELECT id FROM r_items_quantity WHERE itemid = ? ORDER BY id",
                                          {item_id})
                              : run_query(db,
                                          "SELECT id FROM r_items_quantity WHERE itemid IS NULL AND barcode = ? "
                                          "ORDER BY id",
                                          {barcode});
    QVariant row_id;
    if (counted.next()) {
        row_id = counted.value(0);
        run_query(db, "UPDATE r_items_quantity SET quantity = quantity + 1 WHERE id = ?", {row_id});
    } else {
        // The first scan starts the count at 1; for an unknown barcode the item id is written as
        // NULL, which is what the next scan's lookup searches for.
        row_id = run_query(db, "INSERT INTO r_items_quantity (itemid, barcode, quantity) VALUES (?, ?, 1)",
                           {item_id, barcode})
                     .lastInsertId();
    }
    transaction.commit();
    TCountRow row;
    row.id = row_id.toString();
    row.item_id = item_id.toString();
    row.barcode = barcode;
    // Step 0 writes nothing and only reads the row back, so the unset quantity in this row does no
    // harm and the name and count come from the database.
    return change_count(row, 0);
}

Packing::TCountRow Packing::change_count(const TCountRow &row, int step)
{
    const QSqlDatabase db = connection();
    // The new value is counted from row.quantity, not from the table, so the caller should pass
    // the row as last read: 5 with step -1 stores 4. A step that would go below zero, such as 0
    // with -1, writes nothing, and the row is returned as stored.
    if (step != 0 && !(row.quantity + step < 0))
        run_query(db, "UPDATE r_items_quantity SET quantity = ? WHERE id = ?", {row.quantity + step, row.id});
    QSqlQuery shown = run_query(db,
                                "SELECT rq.id, rq.itemid, CASE WHEN rq.itemid IS NULL THEN rq.barcode WHEN i.name "
                                "IS NULL THEN 'Товар не найден' ELSE i.name END, rq.quantity, rq.barcode FROM "
                                "r_items_quantity rq LEFT JOIN s_items i ON i.id = rq.itemid WHERE rq.id = ?",
                                {row.id});
    TCountRow read;
    // A row that is no longer in the table comes back as a default TCountRow; shown is set to true
    // only after a successful read.
    if (!shown.next())
        return read;
    read.id = shown.value(0).toString();
    read.item_id = shown.value(1).isNull() ? QString() : shown.value(1).toString();
    read.name = shown.value(2).toString();
    read.quantity = shown.value(3).toInt();
    read.barcode = shown.value(4).toString();
    read.shown = true;
    return read;
}
