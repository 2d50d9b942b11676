/*
 * Assigns a receipt's order to an employee by barcode and reads that employee's orders, order
 * lines, percents and shift totals. Ownership is the employeeid of d_order, where null or 0 means
 * free. Once claim_salon_order has set it, salon_orders can find the order under the employee, and
 * salon_order_items splits it into lines. Nothing is kept between calls; each function works on
 * the connection it is given.
 */
#include "venue/SalonRegister.h"

#include "core/database/ConnectionStatements.h"
#include "payment/ShiftReportQueries.h"

#include <QSqlQuery>

namespace {

salon_claim_result owner_result(const QVariant &owner, int emp_id)
{
    // A null owner converts to 0 and so counts as free. At this point claimed means only that the
    // order can be taken; claim_salon_order turns that into the final answer.
    const int id = owner.toInt();
    if (id == 0)
        return salon_claim_result::claimed;
    return id == emp_id ? salon_claim_result::mine : salon_claim_result::other;
}

}

salon_claim_result claim_salon_order(const QSqlDatabase &con, const QString &barcode, int emp_id)
{
    if (barcode.trimmed().isEmpty())
        return salon_claim_result::not_found;
    // If several orders carry the barcode, the one with the highest id is taken.
    const QString find = QStringLiteral("SELECT id, employeeid FROM d_order WHERE barcode=? ORDER BY id DESC LIMIT 1");
    QSqlQuery found = run_query(con, find, {barcode.trimmed()});
    if (!found.next())
        return salon_claim_result::not_found;
    const int order_id = found.value(0).toInt();
    const salon_claim_result before = owner_result(found.value(1), emp_id);
    if (before != salon_claim_result::claimed)
        return before;
    // The test for a free order is repeated inside the update because the look-up may be out of
    // date by now. The count of affected rows then tells whether this call got the order.
    QSqlQuery update = run_query(con, "UPDATE d_order SET employeeid=? WHERE id=? AND COALESCE(employeeid,0)=0",
                                 {emp_id, order_id});
    if (update.numRowsAffected() > 0)
        return salon_claim_result::claimed;
    // Another specialist took it between the look-up and the update.
    QSqlQuery again = run_query(con, "SELECT employeeid FROM d_order WHERE id=?", {order_id});
    if (!again.next())
        return salon_claim_result::not_found;
    const salon_claim_result now = owner_result(again.value(0), emp_id);
    // An order that reads as free again was still not given to this employee, so the answer must
    // not be claimed.
    return now == salon_claim_result::claimed ? salon_claim_result::other : now;
}

QList<salon_order_row> salon_orders(const QSqlDatabase &con, int change_id, int emp_id)
{
    QSqlQuery query = run_query(con,
                                "SELECT id AS order_id, idout AS num, ROUND(totalsum) AS summa, creationdt, dtclose, "
                                "totalsum FROM d_order WHERE changeid=? AND employeeid=? ORDER BY dtclose DESC, id DESC",
                                {change_id, emp_id});
    QList<salon_order_row> rows;
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1), query.value(2), query.value(3), query.value(4),
                     query.value(5)});
    return rows;
}

QList<salon_line_row> salon_order_items(const QSqlDatabase &con, int order_id, int emp_id)
{
    // The grouped subquery gives at most one percent per item, the highest, so several percent
    // rows for an item cannot repeat an order line. Its placeholder stands first in the text,
    // hence emp_id before order_id.
    QSqlQuery query = run_query(
        con,
        "SELECT i.name, t.parentid, t.salesum, p.salesum, pi.name, COALESCE(i.isservice,0), r.percent "
        "FROM t_order t LEFT JOIN s_items i ON i.id=t.itemid "
        "LEFT JOIN t_order p ON p.id=t.parentid AND t.parentid>0 LEFT JOIN s_items pi ON pi.id=p.itemid "
        "LEFT JOIN (SELECT itemid, MAX(percent) AS percent FROM t_employee_item_service WHERE empid=? "
        "GROUP BY itemid) r ON r.itemid=t.itemid WHERE t.orderid=? ORDER BY t.id",
        {emp_id, order_id});
    QList<salon_line_row> rows;
    while (query.next()) {
        // A part of a line sold for 500 shows 500, the parent's sum, and not its own. An item
        // without a percent for this employee is marked "Общий".
        const bool part = query.value(1).toInt() > 0;
        rows.append({query.value(0).toString(), query.value(part ? 3 : 2).toString(),
                     part ? query.value(4).toString() : QString(),
                     query.value(6).isNull() ? QStringLiteral("Общий") : query.value(6).toString(),
                     query.value(5).toInt() != 0 ? QStringLiteral("Услуга") : QStringLiteral("Товар")});
    }
    return rows;
}

salon_percents salon_employee_percents(const QSqlDatabase &con, int emp_id)
{
    QSqlQuery query = run_query(con, "SELECT e_itempercent, e_itemservicepercent FROM s_employee WHERE id=?", {emp_id});
    // An unknown employee gives invalid variants, not zeros.
    if (!query.next())
        return {};
    return {query.value(0), query.value(1)};
}

salon_totals salon_shift_totals(const QSqlDatabase &con, int change_id, int emp_id)
{
    QSqlQuery query = salon_earnings_sql(change_id, emp_id, con);
    if (!query.next())
        return {};
    // A null reads as a typed zero on MariaDB: nothing to count shows empty, not 0.
    const auto shown = [&query](int column) {
        return query.value(column).isNull() ? QString() : query.value(column).toString();
    };
    // The first four columns must arrive as goods, services, costs and earned, the field order of
    // salon_totals.
    return {shown(0), shown(1), shown(2), shown(3)};
}
