/*
 * Builds and runs the SELECT statements behind an order's printed documents, in MySQL or SQLite
 * form depending on the connection. The small helpers return pieces of SQL text, not values, and
 * the query functions paste them into one statement and bind the ids. Bound values must follow the
 * order in which the question marks appear in the finished text, subqueries included. The line
 * queries first reduce the lines to groups that carry their smallest line id, then join that line
 * back as f to read the columns that are not summed.
 */
#include "payment/OrderPrintQueries.h"

#include "core/database/ConnectionStatements.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"

namespace {

// An amount rounded to a whole number, halves away from zero: MariaDB rounds a DOUBLE's halves to even, a DECIMAL's
// away from zero as SQLite does.
QString whole(const QString &expression, bool mysql)
{
    // The cast turns a DOUBLE into an exact decimal before rounding, so 2.5 becomes 3 and not 2.
    return mysql ? "ROUND(CAST(" + expression + " AS DECIMAL(20,6)))" : "ROUND(" + expression + ")";
}

// MySQL's FORMAT without its thousands commas.
QString decimals(const QString &expression, int places)
{
    // FORMAT rounds and groups the digits: 1234.5 with 2 places gives '1,234.50', and the REPLACE
    // leaves '1234.50'. The result is text, so it should not be summed or compared as a number
    // afterwards.
    return "REPLACE(FORMAT(" + expression + "," + QString::number(places) + "),',','')";
}

// An amount of the header: whole with round_sale (unless never rounded), two decimals with format_sale on MySQL.
QString money(const QString &expression, bool mysql, bool rounded = true)
{
    // round_sale is tested first and wins over format_sale. For 1234.5 it gives 1235; with
    // format_sale alone MySQL gives '1234.50'; in the remaining cases the expression passes
    // through unchanged.
    if (round_sale == 1 && rounded)
        return whole(expression, mysql);
    if (format_sale == 1 && mysql)
        return decimals(expression, 2);
    return expression;
}

QString joined(const QStringList &parts, bool mysql)
{
    // By default MySQL reads || as a logical OR, hence CONCAT there. In both forms one NULL part
    // makes the whole text NULL, so a part that can be NULL needs an IFNULL or a test before it.
    return mysql ? "CONCAT(" + parts.join(",") + ")" : "(" + parts.join("||") + ")";
}

// " name(sum)" of one share of a split payment, the sum rounded to one decimal and written with it, as MariaDB
// writes ROUND(x,1): "150.0".
QString share_text(bool mysql)
{
    const QString sum = mysql ? QStringLiteral("ROUND(opt.sum,1)") : QStringLiteral("CAST(ROUND(opt.sum,1) AS TEXT)");
    // A share whose pay type no longer exists still appears, with an empty name: " (150.0)".
    return joined({"' '", "IFNULL(tpn.name,'')", "'('", sum, "')'"}, mysql);
}

// The shares of the order's split payment joined by commas, in the order they were written.
QString shares_subquery(bool mysql)
{
    const QString from = " FROM t_order_price_type opt LEFT JOIN s_types_of_payment tpn ON tpn.id=opt.pricetypeid "
                         "WHERE opt.orderid=?";
    if (mysql)
        return "SELECT opt.orderid, GROUP_CONCAT(" + share_text(true) + " ORDER BY opt.id SEPARATOR ',') AS name" + from
               + " GROUP BY opt.orderid";
    // Here group_concat is given no order of its own, so the inner select sorts the shares by id
    // before they are joined. Shares of 100 and 50.5 with the types Cash and Card give "
    // Cash(100.0), Card(50.5)".
    return "SELECT orderid, group_concat(share, ',') AS name FROM (SELECT opt.orderid, " + share_text(false)
           + " AS share" + from + " ORDER BY opt.id) GROUP BY orderid";
}

// The item names of each combo line's parts joined by commas, by the combo line's id.
QString parts_subquery(bool mysql)
{
    // A non-zero parentid marks a part of a combo. An order without such lines gives no rows here,
    // and the LEFT JOIN in order_lines_print_sql then leaves parts NULL, which item_name tests
    // for.
    const QString from = " FROM t_order t2 JOIN s_items i2 ON i2.id=t2.itemid WHERE t2.orderid=? AND t2.parentid<>0";
    if (mysql)
        return "SELECT t2.parentid, GROUP_CONCAT(i2.name ORDER BY t2.id SEPARATOR ',') AS parts" + from
               + " GROUP BY t2.parentid";
    return "SELECT parentid, group_concat(name, ',') AS parts FROM (SELECT t2.parentid, i2.name" + from
           + " ORDER BY t2.id) GROUP BY parentid";
}

QString item_name(bool mysql)
{
    const QString name = "IFNULL(i.name,'')";
    // The fragments use the aliases i, f and g, so they work only inside a statement that defines
    // them as order_lines_print_sql does. Item Lunch with note hot and parts Soup,Tea becomes
    // "Lunch - hot (Soup,Tea)"; not_print_combo_staff drops the bracketed parts.
    const QStringList plain = print_note_in_order ? QStringList{name, "' - '", "IFNULL(f.note,'')"} : QStringList{name};
    const QStringList with_parts = not_print_combo_staff ? plain : plain + QStringList{"' ('", "g.parts", "')'"};
    // The CASE keeps a NULL parts value out of the joined text, which would otherwise turn the
    // name of every plain item into NULL.
    return "CASE WHEN g.parts IS NULL THEN " + joined(plain, mysql) + " ELSE " + joined(with_parts, mysql) + " END";
}

QString percent_of_sum(const QString &column, bool mysql)
{
    // The factor 1.0 prevents SQLite from dividing two integers as integers, and NULLIF turns a
    // zero sum into a NULL percentage instead of a division by zero. A discount of 15 on a sum of
    // 150 gives 10. Both figures come from the group's first line, not from the group's totals.
    return whole("f." + column + "*1.0/NULLIF(f.sum,0)*100", mysql);
}

} // namespace

QSqlQuery order_header_print_sql(int order_id, const QSqlDatabase &con)
{
    const bool mysql = !is_sqlite(con);
    // The LEFT JOINs keep the order's row when it has no client, table, employee or payment yet.
    // type_pay is 0 for the point's cash type, 1 for its card type and -1 otherwise, an order
    // without a pay type included; in that last case pay_name comes from the split shares.
    // clear_sum undoes discount and service: a total of 990 with discount 110 and service 100
    // gives 1000. cash is what the client gave less the total, and IFNULL keeps a missing amount
    // from making these results NULL.
    const QString statement =
        "SELECT d.barcode AS barcode, p.name AS client_name, p.id AS client_id, p.address AS adr, p.phone AS tel, "
        "p.info AS client_info, d.idout AS id_out, d.printed AS printed, d.closed AS closed, "
        "d.discountpercent AS discount_percent, d.servicepercent AS service_percent, d.guestcount AS guest_count, "
        + money("d.servicesum", mysql) + " AS service_sum, o.name AS table_name, e.name AS employee_name, "
        + money("d.totalsum", mysql) + " AS total_sum, d.creationdt AS dt_open, d.dtclose AS dt_close, "
        "d.dtclose AS dt_close2, d.note AS note, don.ofd_number AS ofd_number, "
        "CASE WHEN tp.id IS NULL THEN t_opt.name ELSE tp.name END AS pay_name, "
        "CASE WHEN tp.id=ap.cashid THEN 0 WHEN tp.id=ap.slipid THEN 1 ELSE -1 END AS type_pay, "
        "ap.nameForPrint AS rest_name, ap.infostring AS info_string, "
        + money("d.sumfromclient", mysql) + " AS sum_from_client, " + money("d.discountsum", mysql, false)
        + " AS discount_sum, " + money("IFNULL(d.totalsum,0)+IFNULL(d.discountsum,0)-IFNULL(d.servicesum,0)", mysql)
        + " AS clear_sum, " + money("IFNULL(d.sumfromclient,0)-IFNULL(d.totalsum,0)", mysql)
        + " AS cash "
          "FROM d_order d "
          "LEFT JOIN s_clients p ON p.id=d.clientid "
          "LEFT JOIN s_objects o ON o.id=d.objectid "
          "LEFT JOIN s_employee e ON e.id=d.employeeid "
          "LEFT JOIN d_ofd_numbers don ON don.order_id=d.id "
          "LEFT JOIN s_types_of_payment tp ON tp.id=d.paymentid "
          "LEFT JOIN s_automated_point ap ON ap.id=d.idautomated_point "
          "LEFT JOIN (" + shares_subquery(mysql) + ") t_opt ON t_opt.orderid=d.id "
          "WHERE d.id=?";
    // The id is bound twice: the first placeholder sits inside the shares subquery, the second in
    // the final WHERE.
    return run_query(con, statement, {order_id, order_id});
}

QSqlQuery order_lines_print_sql(int order_id, const QSqlDatabase &con)
{
    const bool mysql = !is_sqlite(con);
    const bool rounded = round_sale == 1;
    // With round_sale the quantity stays as summed; without it MySQL writes three decimals, so 1.5
    // becomes '1.500'. SQLite returns the plain number in both cases.
    const QString count = mysql && !rounded ? decimals("g.quantity", 3) : "g.quantity";
    const QString summa = rounded ? whole("g.summa", mysql) : mysql ? decimals("g.summa", 2) : "g.summa";
    const QString salesum = mysql && !rounded ? decimals("g.salesum", 0) : "g.salesum";
    // t1.parentid is NULL for a line without parts, so equal plain lines merge, while a combo with
    // parts carries its own id and stays alone. Two lines of 1 and 2 pieces at 200 with the same
    // note become one row with quantity 3. d_inf and s_inf are the first line's discount and
    // service; group_discount and group_service are the sums for the group. The optional HAVING
    // drops a group whose quantities cancel out, such as 2 and -2.
    const QString statement =
        "SELECT " + item_name(mysql) + " AS item_name, " + (mysql ? decimals("f.price", 2) : "f.price")
        + " AS price, " + count + " AS count, " + summa + " AS summa, " + salesum
        + " AS salesum_inf, dvs.name AS dvs_name, dvs.id AS dvs_id, f.discountsum AS d_inf, f.servicesum AS s_inf, "
          "g.group_discount AS group_discount, g.group_service AS group_service, "
        + percent_of_sum("discountsum", mysql) + " AS disc_p, " + percent_of_sum("servicesum", mysql)
        + " AS serv_p "
          "FROM (SELECT MIN(t.id) AS first_id, SUM(t.quantity) AS quantity, SUM(t.sum) AS summa, "
          "SUM(t.salesum) AS salesum, MAX(t1.parts) AS parts, SUM(t.discountsum) AS group_discount, "
          "SUM(t.servicesum) AS group_service "
          "FROM t_order t LEFT JOIN (" + parts_subquery(mysql) + ") t1 ON t1.parentid=t.id "
          "WHERE t.orderid=? AND t.parentid=0 GROUP BY t.itemid, t1.parentid, t.note, t.price"
        + (not_print_null_pos == 1 ? " HAVING SUM(t.quantity)>0" : "")
        + ") g "
          "JOIN t_order f ON f.id=g.first_id "
          "LEFT JOIN s_items i ON i.id=f.itemid "
          "LEFT JOIN s_subdivision dvs ON dvs.id=f.printerid "
          "ORDER BY g.first_id";
    return run_query(con, statement, {order_id, order_id});
}

QSqlQuery kitchen_header_print_sql(int order_id, const QSqlDatabase &con)
{
    // The EXISTS is what suppresses the row when nothing is waiting; the MIN subquery alone would
    // still return the order, with a NULL item_dt. Otherwise item_dt is the earliest time among
    // the unprinted lines.
    return run_query(con,
                     "SELECT p.name AS client_name, d.idout AS id_out, d.guestcount AS guest_count, "
                     "o.name AS table_name, e.name AS employee_name, "
                     "(SELECT MIN(t.dt) FROM t_order t WHERE t.orderid=d.id AND t.printed=0) AS item_dt "
                     "FROM d_order d "
                     "LEFT JOIN s_clients p ON p.id=d.clientid "
                     "LEFT JOIN s_objects o ON o.id=d.objectid "
                     "LEFT JOIN s_employee e ON e.id=d.employeeid "
                     "WHERE d.id=? AND EXISTS (SELECT 1 FROM t_order t WHERE t.orderid=d.id AND t.printed=0)",
                     {order_id});
}

QSqlQuery kitchen_printers_print_sql(int order_id, const QSqlDatabase &con)
{
    // Several subdivisions can share one printer, so DISTINCT keeps it from being listed twice.
    // The inner joins leave out lines whose subdivision or printer is not found.
    return run_query(con,
                     "SELECT DISTINCT p.id AS prn_id, p.sysname AS prnsys_name, p.name AS prn_name "
                     "FROM t_order t "
                     "JOIN s_subdivision s ON s.id=t.printerid "
                     "JOIN s_printers p ON p.id=s.printerid "
                     "WHERE t.orderid=? AND t.printed=0 AND (t.complex IS NULL OR t.complex=0) "
                     "ORDER BY p.id",
                     {order_id});
}

namespace {

// The ticket lines of one kitchen printer; refused picks the negative quantities.
QSqlQuery ticket_lines_sql(int order_id, int printer_id, const QSqlDatabase &con, bool refused)
{
    const bool mysql = !is_sqlite(con);
    // On a MySQL kitchen ticket a whole quantity loses its decimals and others keep three: 2
    // prints as '2', 1.5 as '1.500'. Refused quantities stay plain negative numbers.
    const QString count =
        mysql && !refused ? "CASE WHEN g.quantity=ROUND(g.quantity) THEN " + decimals("g.quantity", 0) + " ELSE "
                                + decimals("g.quantity", 3) + " END"
                          : QStringLiteral("g.quantity");
    // The sign test runs before grouping, so a refusal of -1 is not netted against a new line of 1
    // for the same item. Grouping by parentid keeps the same dish from two combos apart, and the
    // parent's name is added in brackets, as in "Soup (Lunch)".
    const QString statement =
        "SELECT CASE WHEN pi.id IS NULL THEN IFNULL(i.name,'') ELSE "
        + joined({"IFNULL(i.name,'')", "' ('", "pi.name", "')'"}, mysql) + " END AS item_name, f.price AS price, "
        + count + " AS count, dvs.name AS dvs_name, dvs.id AS dvs_id, f.dt AS dt, "
        "CASE WHEN f.note IS NULL OR f.note='' THEN '' ELSE " + joined({"' ('", "f.note", "')'"}, mysql)
        + " END AS note" + (refused ? ", f.printed AS printed" : "")
        + " FROM (SELECT MIN(t.id) AS first_id, SUM(t.quantity) AS quantity "
          "FROM t_order t "
          "LEFT JOIN s_items ti ON ti.id=t.itemid "
          "JOIN s_subdivision ts ON ts.id=t.printerid "
          "WHERE t.orderid=? AND t.printed=0 AND (ti.complex IS NULL OR ti.complex=0) AND ts.printerid=? AND "
        + (refused ? "t.quantity<0" : "t.quantity>0")
        + " GROUP BY t.itemid, t.parentid, t.note) g "
          "JOIN t_order f ON f.id=g.first_id "
          "LEFT JOIN s_items i ON i.id=f.itemid "
          "LEFT JOIN t_order pt ON pt.id=f.parentid AND f.parentid<>0 "
          "LEFT JOIN s_items pi ON pi.id=pt.itemid "
          "LEFT JOIN s_subdivision dvs ON dvs.id=f.printerid "
          "ORDER BY dvs.printerid, dvs.id, g.first_id";
    return run_query(con, statement, {order_id, printer_id});
}

}

QSqlQuery kitchen_lines_print_sql(int order_id, int printer_id, const QSqlDatabase &con)
{
    return ticket_lines_sql(order_id, printer_id, con, false);
}

// Compared with the kitchen ticket, the rows have one more column at the end, printed, which is 0
// here because the filter takes unprinted lines.
QSqlQuery refusal_lines_print_sql(int order_id, int printer_id, const QSqlDatabase &con)
{
    return ticket_lines_sql(order_id, printer_id, con, true);
}
