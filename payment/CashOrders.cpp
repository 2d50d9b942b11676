/*
 * Reads the orders of a shift into plain row values and writes back the few things the cashier may
 * change: the printed mark, the order's employee and the shift's note. The list statement is read
 * by column position, so its SELECT list and the value(n) calls in read_cash_orders must change
 * together. Rows are snapshots: the writing functions change the database and leave the row they
 * were given as it was.
 */
#include "payment/CashOrders.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_FRONT_RIGHTS.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

// One statement for both kinds; the payment rows come through a table derived per order, so an order paid by
// shares is still one row.
const QString list_statement = QStringLiteral(
    "SELECT d.id, d.idout, d.printed, d.closed, COALESCE(e.id,0), COALESCE(d.clientid,0), COALESCE(d.discountid,0),"
    " COALESCE(d.sumfromclient,0), COALESCE(d.totalsum,0),"
    " CASE WHEN d.closed=1 THEN 'Оплачен' WHEN d.printed=0 AND COALESCE(d.sumfromclient,0)>0 THEN 'Предоплата'"
    " WHEN d.printed=0 THEN 'Открыт' ELSE 'Распечатан' END,"
    " COALESCE(p.name, CASE WHEN pt.orderid IS NULL OR d.closed=0 THEN '' ELSE 'Смешанный' END),"
    " COALESCE(o.name,'Не выбран'), COALESCE(e.name,''), COALESCE(c.name,'')"
    " FROM d_order d"
    " LEFT JOIN s_objects o ON o.id=d.objectid"
    " LEFT JOIN s_clients c ON c.id=d.clientid"
    " LEFT JOIN s_employee e ON e.id=d.employeeid"
    " LEFT JOIN s_types_of_payment p ON p.id=d.paymentid"
    " LEFT JOIN (SELECT orderid FROM t_order_price_type GROUP BY orderid) AS pt ON pt.orderid=d.id"
    " WHERE d.changeid=? AND (?=1 OR d.closed=?) ORDER BY d.id DESC");

}

// The first format applies only when both conditions hold; every other setup gets the general
// format at the end.
QString cash_total_text(double total_sum)
{
    if (format_sale == 1 && is_mysql_kind(base_type)) {
        // The test is whether a rounding to two decimals could show cents at all: 100.004 is
        // written "100", 99.999 also "100", and 100.25 stays "100.25".
        const bool cents = std::abs(total_sum - std::round(total_sum)) >= 0.005;
        return QString::number(total_sum, 'f', cents ? 2 : 0);
    }
    // Fifteen significant digits hide the binary noise of a double, and the 'g' format drops
    // trailing zeros: 12.50 is written "12.5".
    return QString::number(total_sum, 'g', 15);
}

QList<cash_order_row> read_cash_orders(int change_id, int filter)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    // The values fill the three placeholders in order. With cash_filter_all the test ?=1 is true
    // and the last value has no effect; with -1 it fails and closed must be 1; with 0 it fails and
    // closed must be 0.
    QSqlQuery query = run_query(db, list_statement, {change_id, filter, filter == cash_filter_paid ? 1 : 0});
    QList<cash_order_row> rows;
    while (query.next()) {
        cash_order_row row;
        row.order_id = query.value(0).toInt();
        row.visible_id = query.value(1).toString();
        row.printed = query.value(2).toInt();
        row.closed = query.value(3).toInt();
        row.employee_id = query.value(4).toInt();
        row.client_id = query.value(5).toInt();
        row.discount_id = query.value(6).toInt();
        row.sumfromclient = query.value(7).toDouble();
        row.total_sum = query.value(8).toDouble();
        row.total_text = cash_total_text(row.total_sum);
        row.status = query.value(9).toString();
        row.pay_name = query.value(10).toString();
        row.table_name = query.value(11).toString();
        row.emp_name = query.value(12).toString();
        row.client_name = query.value(13).toString();
        rows.append(row);
    }
    return rows;
}

QSqlRecord cash_order_record(const cash_order_row &order)
{
    QSqlRecord record;
    const QList<std::pair<QString, QVariant>> fields = {{"order_id", order.order_id},
                                                        {"printed", order.printed},
                                                        {"closed", order.closed},
                                                        {"sumfromclient", order.sumfromclient}};
    for (const auto &[name, value] : fields) {
        // The field must be appended before its value is set, since setValue by name does nothing
        // for a name the record does not have yet. The field takes its type from the value.
        record.append(QSqlField(name, value.metaType()));
        record.setValue(name, value);
    }
    return record;
}

void write_order_lock(const cash_order_row &order, bool unlock)
{
    TTransaction transaction(DM_BASE->dbConnect());
    // The printed column is the lock itself: 1 means locked, 0 unlocked. The journal entry and the
    // suspicious action follow before the commit, so an error raised by either takes this change
    // back as well.
    run_query(DM_BASE->dbConnect(), "UPDATE d_order SET printed=? WHERE id=?", {unlock ? 0 : 1, order.order_id});
    // Only the unlock is suspicious: the lock puts back what the bill's print had set.
    if (unlock)
        add_strange_action(sa_unlock, order.order_id, 0, order.total_sum);
    write_journal("Счет под номером №" + order.visible_id
                      + (unlock ? " был разблокирован... " : " был заблокирован... ") + current_emp_name,
                  jt_unlock);
    transaction.commit();
}

void write_order_employee(int order_id, int employee_id)
{
    run_query(DM_BASE->dbConnect(), "UPDATE d_order SET employeeid=? WHERE id=?", {employee_id, order_id});
}

QString read_change_note(int change_id)
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(), "SELECT note FROM d_changes WHERE id=?", {change_id});
    // A missing shift, a NULL note and an empty note all come back as an empty string.
    return query.next() ? query.value(0).toString() : QString();
}

void write_change_note(int change_id, const QString &note)
{
    // The whole note is replaced; a caller that wants to add to it must read it first and pass the
    // joined text.
    run_query(DM_BASE->dbConnect(), "UPDATE d_changes SET note=? WHERE id=?", {note, change_id});
}
