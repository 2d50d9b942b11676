/*
 * Builds and runs the SELECT statements that turn one shift's orders, order lines and payments
 * into report rows. Where rounding or joining text differs between MySQL and SQLite, the dialect
 * is picked from the connection, and small helpers return SQL fragments that are spliced into the
 * statement; ids are bound, not spliced. Lines reach their shift through the order they belong to.
 * The salon statements share one set of earning expressions and one FROM clause, so the report and
 * the single employee's earnings follow the same rule. Placeholders are positional, so values must
 * be passed in the order the fragments are joined.
 */
#include "payment/ShiftReportQueries.h"

#include "core/database/ConnectionStatements.h"

#include <QStringList>

namespace {

// An amount rounded to that many places, halves away from zero: MariaDB rounds a DOUBLE's halves to even, a
// DECIMAL's away from zero as SQLite does; the DECIMAL goes back to a DOUBLE so that it reads as a number.
QString rounded(const QString &expression, int places, bool mysql)
{
    // Zero places leaves the second argument out. On either kind 2.5 becomes 3 and -2.5 becomes
    // -3; on MySQL the cast first brings the value to six decimals. NULL stays NULL, so a caller
    // that needs 0 puts COALESCE around the result.
    const QString digits = places > 0 ? "," + QString::number(places) : QString();
    return mysql ? "(ROUND(CAST(" + expression + " AS DECIMAL(20,6))" + digits + ")+0e0)"
                 : "ROUND(" + expression + digits + ")";
}

// MySQL by default reads || as a logical OR, hence CONCAT there. The parts are raw SQL, so text
// literals must bring their own quotes, and one NULL part makes the whole result NULL.
QString joined(const QStringList &parts, bool mysql)
{
    return mysql ? "CONCAT(" + parts.join(",") + ")" : "(" + parts.join("||") + ")";
}

// The shift's lines with their orders.
const QString shift_lines = QStringLiteral("FROM t_order t JOIN d_order d ON d.id=t.orderid ");

// The item's name with " (unit)" when the group's line has a unit of measurement.
QString act_name(bool mysql)
{
    // The unit is tested for NULL first, because joining a NULL would lose the item's name as
    // well. An item "Tea" with the unit "kg" reads "Tea (kg)", without a unit just "Tea".
    return "CASE WHEN MIN(u.name) IS NULL THEN MIN(i.name) ELSE " + joined({"MIN(i.name)", "' ('", "MIN(u.name)", "')'"}, mysql)
           + " END";
}

}

QSqlQuery shift_period_sql(int change_id, const QSqlDatabase &con)
{
    return run_query(con, "SELECT dtopen, dtclosed, closed FROM d_changes WHERE id=?", {change_id});
}

QSqlQuery shift_guests_sql(int change_id, const QSqlDatabase &con)
{
    // SUM over no rows gives one row holding NULL, which COALESCE turns into 0.
    return run_query(con, "SELECT COALESCE(SUM(guestcount),0) FROM d_order WHERE changeid=?", {change_id});
}

QSqlQuery shift_bills_sql(int change_id, const QSqlDatabase &con)
{
    return run_query(con, "SELECT COUNT(id) FROM d_order WHERE changeid=?", {change_id});
}

QSqlQuery shift_ordered_lines_sql(int change_id, const QSqlDatabase &con)
{
    return run_query(con, "SELECT COUNT(t.quantity) " + shift_lines + "WHERE d.changeid=? AND t.parentid=0 AND t.quantity>0",
                     {change_id});
}

// Rounding comes after the summing: two refusals of -0.4 give -0.8 and so -1, where rounding each
// line first would give 0. The filter is the same as in shift_refuses_sql, so that these totals
// cover the rows listed there; change both together.
QSqlQuery shift_refusals_sql(int change_id, const QSqlDatabase &con)
{
    const bool mysql = !is_sqlite(con);
    return run_query(con,
                     "SELECT COALESCE(" + rounded("SUM(t.quantity)", 0, mysql) + ",0) AS refused_count, COALESCE("
                         + rounded("SUM(t.salesum)", 0, mysql) + ",0) AS refused_sum " + shift_lines
                         + "WHERE d.changeid=? AND d.parentid=0 AND t.printed>-1 AND t.quantity<0",
                     {change_id});
}

// The inner halves exclude each other: orders with paymentid 0 are read from their shares in
// t_order_price_type, orders with paymentid above 0 from their own total. Grouping by parentid
// keeps returns apart from sales, and ret then keeps negative sums in a row of their own. With one
// payment type, sales of 500 and 300 and a return of -200 for order 7 give a row of 800 and, after
// it, a row of -200 with the return suffix.
QSqlQuery shift_payments_sql(int change_id, const QSqlDatabase &con)
{
    const bool mysql = !is_sqlite(con);
    // UNION ALL: a single payment and a split share of the same type and sum are two takings, not one.
    const QString statement =
        "SELECT 1 AS group_field, CASE WHEN SUM(t.summa)<0 AND MAX(t.parentid)>0 THEN "
        + joined({"MIN(p.name)", "' (Возврат)'"}, mysql)
        + " ELSE MIN(p.name) END AS typepayname, SUM(t.summa) AS summa FROM ("
          "SELECT topt.pricetypeid AS pricetypeid, 0 AS parentid, "
        + rounded("SUM(COALESCE(topt.sum,0)+COALESCE(topt.sum_client,0))", 2, mysql)
        + " AS summa, CASE WHEN SUM(topt.sum)<0 THEN -1 ELSE 0 END AS ret "
          "FROM t_order_price_type topt JOIN d_order d ON topt.orderid=d.id AND d.paymentid=0 "
          "WHERE d.changeid=? GROUP BY topt.pricetypeid, topt.parentid "
          "UNION ALL "
          "SELECT d.paymentid AS pricetypeid, d.parentid AS parentid, "
        + rounded("SUM(d.totalsum)", 2, mysql)
        + " AS summa, CASE WHEN SUM(d.totalsum)<0 THEN -1 ELSE 0 END AS ret "
          "FROM d_order d WHERE d.changeid=? AND d.paymentid>0 GROUP BY d.paymentid, d.parentid"
          ") t JOIN s_types_of_payment p ON p.id=t.pricetypeid "
          "GROUP BY t.pricetypeid, t.ret ORDER BY t.pricetypeid, t.ret DESC";
    // The shift is bound once for each half of the union.
    return run_query(con, statement, {change_id, change_id});
}

// Grouping goes by the employee's id and not by the name, so two employees with the same name keep
// separate rows. The inner join leaves out orders whose employee is not found.
QSqlQuery shift_employees_sql(int change_id, const QSqlDatabase &con)
{
    return run_query(con,
                     "SELECT 1 AS group_field, MIN(e.name) AS waitername, COUNT(*) AS billcount, "
                     "SUM(d.totalsum) AS summa, SUM(d.servicesum) AS handsum "
                     "FROM d_order d JOIN s_employee e ON e.id=d.employeeid "
                     "WHERE d.changeid=? GROUP BY d.employeeid ORDER BY MIN(e.name)",
                     {change_id});
}

// The key is sub.id and not t.printerid: lines without a subdivision, or with one that is not
// found, all have NULL there and fall into one row under the substitute name.
QSqlQuery shift_divisions_sql(int change_id, const QSqlDatabase &con)
{
    return run_query(con,
                     "SELECT 1 AS group_field, COALESCE(MIN(sub.name),'Отсутствует') AS category, "
                     "SUM(t.quantity) AS quantity, SUM(t.salesum) AS avgsum, SUM(t.servicesum) AS servicesum "
                         + shift_lines
                         + "LEFT JOIN s_subdivision sub ON sub.id=t.printerid "
                           "WHERE d.changeid=? AND t.parentid=0 GROUP BY sub.id ORDER BY MIN(sub.name)",
                     {change_id});
}

// Lines are added up per order before the join, so an order stays one row. Joined line by line, an
// order of 100 with three lines would count as three bills and 300. The left join keeps orders
// without lines, and summa2 is the total with the discount added back.
QSqlQuery shift_clients_sql(int change_id, const QSqlDatabase &con)
{
    // The line counts are taken of the shift's orders only, not of every order ever stored.
    return run_query(con,
                     "SELECT 1 AS group_field, MIN(c.name) AS clientname, COUNT(*) AS billcount, "
                     "SUM(ss.q) AS poscount, SUM(d.totalsum) AS summa, "
                     "SUM(d.totalsum+COALESCE(d.discountsum,0)) AS summa2 "
                     "FROM d_order d JOIN s_clients c ON c.id=d.clientid "
                     "LEFT JOIN (SELECT t.orderid AS orderid, SUM(t.quantity) AS q "
                         + shift_lines
                         + "WHERE d.changeid=? GROUP BY t.orderid) ss ON ss.orderid=d.id "
                           "WHERE d.changeid=? GROUP BY d.clientid ORDER BY MIN(c.name)",
                     {change_id, change_id});
}

QSqlQuery shift_act_sql(int change_id, bool by_division, bool extended, const QSqlDatabase &con)
{
    const bool mysql = !is_sqlite(con);
    // by_division wins over extended. The extended act without divisions gets the constant 1, as
    // the other data sets here do, so its rows form one group.
    const QString group = by_division ? QStringLiteral("COALESCE(MIN(sub.name),'Без подразделения')")
                          : extended  ? QStringLiteral("1")
                                      : QStringLiteral("'Без группировки'");
    // The price is the average actually charged, not the list price that is part of the key. Two
    // lines at price 100, with quantities 1 and 2, sale sums 100 and 180 and t.sum 100 and 200,
    // give quantity 3, price 93.33 and avgsum 280; the extended act adds plan_sum 300 and profit
    // -20.
    const QString statement =
        "SELECT " + group + " AS group_field, MIN(t.itemid) AS itemid, " + act_name(mysql)
        + " AS name, SUM(t.quantity) AS quantity, SUM(t.salesum)/SUM(t.quantity) AS price, SUM(t.salesum) AS avgsum"
        + (extended ? ", SUM(t.discountsum) AS discountsum, SUM(t.servicesum) AS servicesum, "
                      "ABS(MIN(t.price)) AS plan_price, SUM(t.sum) AS plan_sum, SUM(t.salesum)-SUM(t.sum) AS profit "
                    : " ")
        + shift_lines
        + "JOIN s_items i ON i.id=t.itemid "
          "LEFT JOIN s_units_of_measurement u ON u.id=t.measure_id "
          "LEFT JOIN s_subdivision sub ON sub.id=t.printerid "
          "WHERE d.changeid=? AND t.parentid=0 GROUP BY t.itemid, t.price, t.measure_id "
          "ORDER BY group_field, name, MIN(t.price)";
    return run_query(con, statement, {change_id});
}

QSqlQuery shift_returns_sql(int change_id, const QSqlDatabase &con)
{
    const bool mysql = !is_sqlite(con);
    // The sale sum is a grouping key, so t.salesum is the sum of one line and is divided by the
    // quantity of one line, MIN, not by the group's. Two lines of quantity 3 and sale sum -300
    // give price 100, quantity 6 and avgsum -600.
    const QString statement =
        "SELECT 1 AS group_field, MIN(t.itemid) AS itemid, CASE WHEN t.salesum<0 THEN "
        + joined({"MIN(i.name)", "' (возврат)'"}, mysql)
        + " ELSE MIN(i.name) END AS name, SUM(t.quantity) AS quantity, "
        + rounded("CASE WHEN t.salesum<0 THEN t.salesum/MIN(t.quantity)*-1 ELSE t.salesum/MIN(t.quantity) END", 0, mysql)
        + " AS price, SUM(t.salesum) AS avgsum, SUM(t.discountsum) AS discountsum, SUM(t.servicesum) AS servicesum, "
          "CASE WHEN t.salesum<0 THEN MIN(t.price)*-1 ELSE MIN(t.price) END AS plan_price, SUM(t.sum) AS plan_sum "
        + shift_lines
        + "JOIN s_items i ON i.id=t.itemid "
          "WHERE d.changeid=? AND d.parentid>0 AND t.parentid=0 GROUP BY t.itemid, t.salesum ORDER BY name";
    return run_query(con, statement, {change_id});
}

// The unit price is computed from sum and quantity and is itself a key, so one item refused at two
// prices gives two rows. The quantity<0 condition also keeps zero out of the division.
QSqlQuery shift_refuses_sql(int change_id, const QSqlDatabase &con)
{
    return run_query(con,
                     "SELECT 1 AS group_field, MIN(d.idout) AS idout, MIN(t.dt) AS dt, MIN(i.name) AS name, "
                     "SUM(t.quantity) AS count, MIN(t.salesum/t.quantity) AS price, SUM(t.salesum) AS sum "
                         + shift_lines
                         + "JOIN s_items i ON i.id=t.itemid "
                           "WHERE d.changeid=? AND t.quantity<0 AND t.printed>-1 AND d.parentid=0 "
                           "GROUP BY i.id, t.salesum/t.quantity ORDER BY MIN(t.dt), MIN(i.name)",
                     {change_id});
}

namespace {

// This condition and the next are opposites, so a line is either service or goods, never both. A
// line whose item is not found, or whose isservice is NULL, counts as goods.
const QString salon_service = QStringLiteral("COALESCE(i.isservice,0)<>0");
const QString salon_item = QStringLiteral("COALESCE(i.isservice,0)=0");

// A top-level service line's earning: its sale sum less its own materials (its part lines of goods) at the
// employee's rate for the item, else the services rate.
const QString salon_service_earning =
    "CASE WHEN t.parentid=0 AND " + salon_service
    + " THEN (t.salesum-COALESCE(m.materials,0))*COALESCE(r.percent,e.e_itemservicepercent,0)/100 END";
// A top-level goods line's earning at the employee's rate for the item, else the goods rate.
const QString salon_goods_earning =
    "CASE WHEN t.parentid=0 AND " + salon_item + " THEN t.salesum*COALESCE(r.percent,e.e_itempercent,0)/100 END";
// Without an ELSE the CASE gives NULL for other lines, so the sum is NULL rather than 0 when none
// match. salon_earnings_sql passes that on; shift_salon_sql turns it into 0.
const QString salon_consumption = "CASE WHEN t.parentid>0 AND " + salon_item + " THEN t.salesum END";

// The lines of the shift's orders claimed by employees, with the item, the employee's own rate for it and the
// line's materials; binds the shift twice.
const QString salon_lines = "FROM d_order d JOIN s_employee e ON e.id=d.employeeid "
                            "JOIN t_order t ON t.orderid=d.id "
                            "LEFT JOIN s_items i ON i.id=t.itemid "
                            "LEFT JOIN (SELECT empid, itemid, MAX(percent) AS percent FROM t_employee_item_service "
                            "GROUP BY empid, itemid) r ON r.empid=d.employeeid AND r.itemid=t.itemid "
                            "LEFT JOIN (SELECT t.parentid AS lineid, SUM(t.salesum) AS materials "
                            + shift_lines + "LEFT JOIN s_items i ON i.id=t.itemid WHERE d.changeid=? AND t.parentid>0 AND "
                            + salon_item + " GROUP BY t.parentid) m ON m.lineid=t.id WHERE d.changeid=? ";

}

// A service of 1000 with goods of 200 as its part lines, at 40 percent, earns (1000-200)*40/100 =
// 320. A separate goods line of 500 at 10 percent earns 50. The row then shows sumserviceorder
// 1000, sumitemorder 500, consumption 200 and sumsalary 370. An employee's own rate of 0 for an
// item counts as a rate; only NULL falls back to the general percent.
QSqlQuery shift_salon_sql(int change_id, const QSqlDatabase &con)
{
    const bool mysql = !is_sqlite(con);
    const QString statement =
        "SELECT 1 AS group_field, MIN(e.name) AS waitername, MIN(e.e_itemservicepercent) AS e_itemservicepercent, "
        "MIN(e.e_itempercent) AS e_itempercent, MIN(e.e_servicepercent) AS e_servicepercent, "
        "COALESCE(SUM(CASE WHEN t.parentid=0 AND " + salon_service + " THEN t.salesum END),0) AS sumserviceorder, "
        "COALESCE(SUM(CASE WHEN t.parentid=0 AND " + salon_item + " THEN t.salesum END),0) AS sumitemorder, "
        "COALESCE(SUM(" + salon_consumption + "),0) AS consumption, "
        + rounded("COALESCE(SUM(" + salon_service_earning + "),0)+COALESCE(SUM(" + salon_goods_earning + "),0)", 2,
                  mysql)
        + " AS sumsalary " + salon_lines + "GROUP BY d.employeeid ORDER BY MIN(e.name)";
    return run_query(con, statement, {change_id, change_id});
}

QSqlQuery salon_earnings_sql(int change_id, int employee_id, const QSqlDatabase &con)
{
    // For earned, COALESCE picks the one earning a line has before summing. Adding the two
    // finished sums instead would give NULL for an employee with services but no goods. Nothing is
    // rounded here, unlike sumsalary.
    const QString statement = "SELECT SUM(" + salon_goods_earning + ") AS goods, SUM(" + salon_service_earning
                              + ") AS services, SUM(" + salon_consumption + ") AS costs, SUM(COALESCE(" + salon_service_earning + ","
                              + salon_goods_earning + ")) AS earned " + salon_lines
                              + "AND d.employeeid=?";
    // The order matters: the shift for the materials subquery, the shift for the outer WHERE, then
    // the employee, whose condition is appended last.
    return run_query(con, statement, {change_id, change_id, employee_id});
}
