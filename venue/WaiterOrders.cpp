/*
 * Reads one employee's open orders in a shift and turns them into display rows. The full list runs
 * a second query for all item lines at once, groups them by order id and joins each group into one
 * HTML text. Both queries filter on the same shift, employee and closed flag, so the lines match
 * the orders listed.
 */
#include "venue/WaiterOrders.h"

#include "core/database/U_DM_BASE.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace {

// The whole-number text of a number, halves rounded away from zero on both kinds alike.
QString whole_text(double value)
{
    // 2.5 gives "3", -2.5 gives "-3" and 0.4 gives "0".
    return QString::number(std::llround(value));
}

// Sorting by length first puts "10" above "9", which plain text order would reverse; the id
// settles equal numbers. The left joins keep orders that have no table or client.
QString orders_statement(bool sqlite)
{
    const QString total = sqlite ? QStringLiteral("d.totalsum") : QStringLiteral("ROUND(d.totalsum,2)");
    // The order number is a text: the longer number is the newer one.
    return "SELECT c.name AS client_name, d.id, d.idout AS visible_id, "
           "d.printed, COALESCE(o.name,'') AS table_name, "
           + total
           + " AS total_sum, e.name AS emp_name FROM d_order d "
             "LEFT JOIN s_objects o ON o.id=d.objectid LEFT JOIN s_clients c ON c.id=d.clientid "
             "LEFT JOIN s_employee e ON e.id=d.employeeid "
             "WHERE d.changeid=? AND d.employeeid=? AND d.closed=0 "
             "ORDER BY LENGTH(d.idout) DESC, d.idout DESC, d.id DESC";
}

// Sorting by line id within an order fixes the sequence of its items. A line whose item is not
// found stays, with an empty name.
const QString lines_statement = QStringLiteral(
    "SELECT t.orderid, t.quantity, i.name, t.coocked, COALESCE(t.printerid,0) FROM t_order t "
    "JOIN d_order d ON d.id=t.orderid LEFT JOIN s_items i ON i.id=t.itemid "
    "WHERE d.changeid=? AND d.employeeid=? AND d.closed=0 AND t.parentid=0 ORDER BY t.orderid, t.id");

}

QString waiter_kitchen_mark(const QVariant &coocked, int printerid)
{
    const int stage = coocked.isNull() ? 0 : coocked.toInt();
    // Tested before the printer, so a line at stage 2 is marked ready even with printer 0. Stage 1
    // with printer 5 is not ready; NULL with printer 0 gets no mark.
    if (stage == 2 || stage == 3)
        return QStringLiteral(" <FONT color=\"clGreen\">Готово</FONT>");
    if (printerid != 0)
        return QStringLiteral(" <FONT color=\"clRed\">Не готово</FONT>");
    return QString();
}

QString waiter_items_text(const QList<waiter_order_line> &lines, bool marks)
{
    QStringList texts;
    for (const waiter_order_line &line : lines) {
        // Only the name is escaped, so "Fish & chips" becomes "Fish &amp; chips" while the mark
        // added afterwards keeps its tags.
        QString text = whole_text(line.quantity) + " x " + line.item_name.toHtmlEscaped();
        if (marks)
            text += waiter_kitchen_mark(line.coocked, line.printerid);
        texts << text;
    }
    return texts.join(marks ? QStringLiteral("<BR>") : QStringLiteral("<br>"));
}

QList<waiter_order_row> waiter_open_orders(int shift_id, int employee_id, bool full, bool marks)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    QList<waiter_order_row> rows;
    QSqlQuery orders = run_query(db, orders_statement(is_sqlite(db)), {shift_id, employee_id});
    while (orders.next()) {
        waiter_order_row row;
        row.client_name = orders.value(0).toString();
        row.id = orders.value(1).toInt();
        row.visible_id = orders.value(2).toString();
        // A NULL printed flag reads as 0 and so counts as open.
        row.status = orders.value(3).toInt() == 0 ? QStringLiteral("Открыт") : QStringLiteral("Распечатан");
        row.table_name = orders.value(4).toString();
        row.total_sum = orders.value(5).toString();
        row.emp_name = orders.value(6).toString();
        // This single space remains when the item lines are not asked for.
        row.item_name = QStringLiteral(" ");
        rows << row;
    }
    if (!full)
        return rows;
    QHash<int, QList<waiter_order_line>> lines;
    QSqlQuery query = run_query(db, lines_statement, {shift_id, employee_id});
    while (query.next())
        lines[query.value(0).toInt()] << waiter_order_line{query.value(1).toDouble(), query.value(2).toString(),
                                                           query.value(3), query.value(4).toInt()};
    // An order without lines gets an empty list from the hash, so its space is replaced by an
    // empty text.
    for (waiter_order_row &row : rows)
        row.item_name = waiter_items_text(lines.value(row.id), marks);
    return rows;
}
