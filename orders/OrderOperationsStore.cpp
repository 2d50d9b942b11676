/*
 * Reads and changes saved orders for the order operations: stop list, reload, unlock, split, move
 * and refund. Split and move run their steps through in_transaction, which commits only when a
 * step reports success, while save_refund handles its own commit because a fiscal receipt may
 * already exist by then. Quantities leave an order as added lines with negative counts, not as
 * edits of stored lines, and read_shown_lines sums them back into what the user sees. Direct
 * updates of d_order also raise the order's upload count in the same transaction.
 */
#include "orders/OrderOperationsStore.h"

#include "core/base/SessionState.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QSqlQuery>

#include <functional>
#include <QVariant>

namespace {

QSqlDatabase connection()
{
    return DM_BASE->dbConnect();
}

// Why the order may not be written now: closed, or printed when unprinted is asked; empty when it may. Locks the
// row on MySQL, so that no other workstation pays or prints it before the transaction ends.
QString write_refusal(int order_id, bool unprinted)
{
    const QSqlDatabase db = connection();
    // SQLite has no FOR UPDATE clause, so the lock is asked for on the other databases only.
    QSqlQuery row = run_query(db, QStringLiteral("SELECT printed, closed FROM d_order WHERE id = ?")
                                      + (is_sqlite(db) ? QString() : QStringLiteral(" FOR UPDATE")),
                              {order_id});
    // An order that no longer exists is reported as closed.
    if (!row.next() || row.value(1).toInt() == 1)
        return QStringLiteral("Счет закрыт...");
    if (unprinted && row.value(0).toInt() == 1)
        return QStringLiteral("Счет распечатан...");
    return QString();
}

// The text ends in a space so that a WHERE clause can follow. The left joins keep orders without a
// table, employee or client.
const QString move_order_select = QStringLiteral(
    "SELECT o.id, o.idout, o.printed, o.closed, COALESCE(ob.name, 'Не выбран'), o.totalsum, e.name, c.name "
    "FROM d_order o LEFT JOIN s_objects ob ON ob.id = o.objectid LEFT JOIN s_employee e ON e.id = o.employeeid "
    "LEFT JOIN s_clients c ON c.id = o.clientid ");

// The column numbers follow the select list of move_order_select, so the two change together.
QList<move_order_row> move_orders(QSqlQuery query)
{
    QList<move_order_row> rows;
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(),
                     query.value(3).toInt(), query.value(4).toString(), query.value(5).toDouble(),
                     query.value(6).toString(), query.value(7).toString()});
    return rows;
}

// The line that one side of a move writes: the shown row's item at its price, under that side's discount and
// service.
order_table_type moving_line(const order_header_struct &side, const order_table_struct &row, double count,
                             int printed)
{
    // A fresh line takes over just the fields that describe the item. The shown row's discount and
    // service sums stay behind, since they belong to its old order and quantity.
    order_table_struct line;
    line.item_id = row.item_id;
    line.item_name = row.item_name;
    line.division_id = row.division_id;
    line.count = count;
    line.price = row.price;
    // A negative count gives a negative sum: -2 at 150 is -300.
    line.sum = count * row.price;
    line.weight = row.weight;
    line.note = row.note;
    line.printed = printed;
    // The recalculation works on a copy, so the caller's header keeps its totals.
    order_header_struct header = side;
    order_table_type lines = {line};
    recalc_order(header, lines, false);
    return lines;
}

// Adds the line to the saved order, its header re-totalled with the stored lines and the new one.
bool write_moved_line(const order_header_struct &side, const order_table_struct &row, double count, int printed)
{
    const order_table_type line = moving_line(side, row, count, printed);
    order_header_struct header = side;
    order_table_type lines;
    // The stored lines are loaded for the totals alone. Only the new line is handed on for
    // writing, or the stored ones would be written a second time.
    load_order_table(side.id, QString(), lines);
    lines << line;
    recalc_order(header, lines, false);
    return DM_WORK_BASE->update_to_base(header, line, 0, 1, QString()) != 0;
}

bool move_in_transaction(const order_header_struct &target, const order_header_struct &source,
                         const order_table_struct &row, double quantity)
{
    // Both orders are checked, and on MySQL locked, before the first write, so a closed source
    // stops the move before the target gets its line.
    for (const int id : {target.id, source.id}) {
        const QString refusal = write_refusal(id, false);
        if (!refusal.isEmpty()) {
            show_message(refusal);
            return false;
        }
    }
    // Moving 2 of 5 adds a line of 2 to the target and a line of -2 to the source, where 5 - 2 = 3
    // remain. If the target's write fails, the source's is not tried, and the caller rolls back.
    return write_moved_line(target, row, quantity, 1) && write_moved_line(source, row, -quantity, -1);
}

// The transaction of one operation on dbConnect: committed when step answers true, else rolled back. An exception
// of the step is shown.
bool in_transaction(const std::function<bool()> &step)
{
    if (!DM_BASE->start_transaction())
        return false;
    // Stays false when the step throws, so an exception ends in the rollback below.
    bool done = false;
    try {
        done = step();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    // A failed commit also falls through to the rollback and gives false.
    if (done && DM_BASE->commit_transaction())
        return true;
    DM_BASE->rollback_transaction();
    return false;
}

// The steps of a refund inside its transaction: the refund order's id, 0 after a failure it has shown.
int refund_in_transaction(order_header_struct header, const order_table_type &lines, int source_id,
                          const QString &order_time)
{
    // The header is this function's own copy, so the new id can be set in it for the payment and
    // the sum check.
    header.id = DM_WORK_BASE->save_to_base(header, lines, QString());
    if (header.id == 0)
        return 0;
    // One record is made per line, each with the total of the whole refund and the id of the
    // original order.
    for (const order_table_struct &line : lines)
        add_strange_action(sa_refund, source_id, line.item_id, header.total_sum);
    if (!DM_WORK_BASE->pay_order(header, 1) || !DM_WORK_BASE->check_sum(header.id))
        return 0;
    // The receipt is printed after saving, payment and sum check have passed, because a rollback
    // cannot take it back. Without a registered printing slot the step counts as done.
    const QString fiscal = print_fiscal_check_slot ? print_fiscal_check_slot(header.id, "return")
                                                   : QStringLiteral("ok");
    if (fiscal != QLatin1String("ok"))
        return 0;
    // The sum in the message is the one before the discount: a total of 900 with a discount of 100
    // is given as 1000.
    DM_WORK_BASE->addNewManageMsg("Возврат счета № " + DM_WORK_BASE->get_id_out_by_id(header.id, "d_order")
                                  + " за дату: " + order_time + ";" + " Сумма чека: "
                                  + QString::number(header.total_sum + header.discount_sum) + ";" + " Сотрудник: "
                                  + current_emp_name + ";" + " Совершен: "
                                  + QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss"));
    return header.id;
}

// Calling it twice restores the signs, which the split relies on.
void negate_counts(order_table_type &lines)
{
    for (order_table_struct &line : lines)
        line.count = -line.count;
}

// The steps of a split inside its transaction: the new order's id, 0 after a refusal or failure it has shown.
int split_in_transaction(const order_header_struct &left, order_header_struct right, order_table_type &right_lines)
{
    // Unlike a move, a split is also refused for a printed order.
    const QString refusal = write_refusal(left.id, true);
    if (!refusal.isEmpty()) {
        show_message(refusal);
        return 0;
    }
    // The split lines are written twice with opposite signs. If 2 of 5 go to the new order, the
    // old one gets a line of -2 and the new one a line of 2. The sums are recalculated after each
    // change of sign, so that they agree with the counts.
    negate_counts(right_lines);
    recalc_order(right, right_lines, false);
    // left is written with the totals the caller gave it; only right is recalculated here.
    const int split_id = DM_WORK_BASE->update_to_base(left, right_lines, 0, 1, QString());
    // The signs are turned back before the result is tested, so that a result of 0 also leaves the
    // caller's lines with their own counts.
    negate_counts(right_lines);
    recalc_order(right, right_lines, false);
    if (split_id == 0)
        return 0;
    write_journal("Счет под номером №" + QString::number(split_id) + " был разбит... " + current_emp_name, jt_change);
    if (!DM_WORK_BASE->check_sum(split_id))
        return 0;
    const int new_id = DM_WORK_BASE->save_to_base(right, right_lines, QString());
    if (new_id == 0)
        return 0;
    write_journal("Счет под номером №" + QString::number(new_id) + " был создан при разбиении... " + current_emp_name,
                  jt_create);
    if (!DM_WORK_BASE->check_sum(new_id))
        return 0;
    // With the table design on, the new order must also be linked to its table; false or an
    // exception from the slot undoes the whole split.
    if (useTableDesign == 1 && set_object_order_link_slot) {
        try {
            if (!set_object_order_link_slot(right.object_id, new_id, 1))
                return 0;
        } catch (const std::exception &error) {
            show_message(error_text(error));
            return 0;
        }
    }
    return new_id;
}

}

// A stop list row whose item is gone from s_items is still listed, with an empty name, so it can
// still be deleted.
QList<stop_list_row> read_stop_list()
{
    QSqlQuery query = run_query(connection(), "SELECT sl.id, sl.menu_item_id, i.name FROM d_stop_list sl "
                                              "LEFT JOIN s_items i ON i.id = sl.menu_item_id ORDER BY sl.id");
    QList<stop_list_row> rows;
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString()});
    return rows;
}

bool is_in_stop_list(int item_id)
{
    return run_query(connection(), "SELECT 1 FROM d_stop_list WHERE menu_item_id = ? LIMIT 1", {item_id}).next();
}

void add_stop_list_row(int item_id)
{
    run_query(connection(), "INSERT INTO d_stop_list (menu_item_id, employeeid, apid) VALUES (?, ?, ?)",
              {item_id, current_emp_id, point_id});
}

// Takes the id of the stop list row, not the item's id.
void delete_stop_list_row(int id)
{
    run_query(connection(), "DELETE FROM d_stop_list WHERE id = ?", {id});
}

// Clears the idlink of the orders closed on that day under that number and raises their upload
// counts. Returns how many were found, 0 when there are none.
int reload_closed_orders(const QDate &day, const QString &number)
{
    const QSqlDatabase db = connection();
    const QDateTime start(day, QTime(0, 0));
    // The two databases get the day in different notations; DATE() in SQLite reads dates written
    // with dashes.
    const QString day_text = is_sqlite(db) ? sql_date_dash(start) : sql_date_dot(start);
    TTransaction transaction(db);
    QSqlQuery found = run_query(db, "SELECT id FROM d_order WHERE DATE(dtclose) = DATE(?) AND idout = ?",
                                {day_text, number});
    // The ids are collected first, so the query has been read to its end before the same table is
    // updated.
    QList<int> ids;
    while (found.next())
        ids.append(found.value(0).toInt());
    TPreparedStatement clear(db, "UPDATE d_order SET idlink = NULL WHERE id = ?");
    for (const int id : ids) {
        clear.run({id});
        raise_upload_count(db, id);
    }
    transaction.commit();
    return ids.size();
}

// The employee id comes from the joined s_employee row, so it is 0 when the employee no longer
// exists.
std::optional<order_options_row> read_order_options_row(int order_id)
{
    QSqlQuery row = run_query(connection(),
                              "SELECT o.id, o.idout, o.printed, o.closed, e.id, o.totalsum FROM d_order o "
                              "LEFT JOIN s_employee e ON e.id = o.employeeid WHERE o.id = ?",
                              {order_id});
    if (!row.next())
        return std::nullopt;
    return order_options_row{row.value(0).toInt(), row.value(1).toString(), row.value(2).toInt(),
                             row.value(3).toInt(), row.value(4).toInt(), row.value(5).toDouble()};
}

void set_order_employee(int order_id, int employee_id)
{
    const QSqlDatabase db = connection();
    TTransaction transaction(db);
    run_query(db, "UPDATE d_order SET employeeid = ? WHERE id = ?", {employee_id, order_id});
    // Raised before the commit, so that the new employee and the raised count are stored together.
    raise_upload_count(db, order_id);
    transaction.commit();
}

void unlock_order(const order_options_row &order)
{
    const QSqlDatabase db = connection();
    TTransaction transaction(db);
    run_query(db, "UPDATE d_order SET printed = 0 WHERE id = ?", {order.order_id});
    raise_upload_count(db, order.order_id);
    // Records the total from the row the caller read earlier, not one read again here.
    add_strange_action(sa_unlock, order.order_id, 0, order.total_sum);
    transaction.commit();
}

int split_order(const order_header_struct &left, const order_header_struct &right, order_table_type &right_lines)
{
    int new_id = 0;
    const bool committed = in_transaction([&] {
        new_id = split_in_transaction(left, right, right_lines);
        return new_id != 0;
    });
    // new_id may already be set when the commit fails, so the committed flag decides, and the
    // caller never gets the id of an order that was rolled back.
    return committed ? new_id : 0;
}

// Offers the open orders of the current change except the source itself, highest id first.
QList<move_order_row> read_move_targets(int source_id)
{
    return move_orders(run_query(connection(),
                                 move_order_select + "WHERE o.changeid = ? AND o.closed = 0 AND o.id <> ? "
                                                     "ORDER BY o.id DESC",
                                 {DM_BASE->get_change_id(), source_id}));
}

std::optional<move_order_row> read_move_order(int order_id)
{
    const QList<move_order_row> rows =
        move_orders(run_query(connection(), move_order_select + "WHERE o.id = ?", {order_id}));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

order_table_type read_shown_lines(int order_id)
{
    // Lines with the same item, price and note become one row: counts 5 and -2 show as 3. A group
    // whose counts cancel out is still returned, with a count of 0. Lines with a parentid are left
    // out, so they take no part in the sums.
    QSqlQuery query = run_query(
        connection(),
        "SELECT MIN(t.id), MAX(i.name), t.itemid, SUM(t.quantity), t.price, SUM(t.quantity * t.price), "
        "SUM(t.servicesum), SUM(t.discountsum), MAX(t.printerid), SUM(t.salesum), MAX(i.weight), t.note, "
        "MAX(t.measure_id), MAX(t.complex) FROM t_order t LEFT JOIN s_items i ON i.id = t.itemid "
        "WHERE t.orderid = ? AND t.parentid = 0 GROUP BY t.itemid, t.price, t.note ORDER BY MIN(t.id)",
        {order_id});
    order_table_type lines;
    while (query.next()) {
        order_table_struct line;
        // The smallest id of the group stands for all its lines.
        line.pos_id = query.value(0).toInt();
        line.item_name = query.value(1).toString();
        line.item_id = query.value(2).toInt();
        line.count = query.value(3).toDouble();
        line.price = query.value(4).toDouble();
        line.sum = query.value(5).toDouble();
        line.service_sum = query.value(6).toDouble();
        line.discount_sum = query.value(7).toDouble();
        line.division_id = query.value(8).toInt();
        line.sale_sum = query.value(9).toDouble();
        line.weight = query.value(10).toInt();
        line.note = query.value(11).toString();
        line.measure_id = query.value(12).toInt();
        line.complex = query.value(13).toInt();
        lines.append(line);
    }
    return lines;
}

// The quantity is used as given, without a comparison with row.count. False means that neither
// order was changed, and covers refusals, failed writes and exceptions alike.
bool move_items(const order_header_struct &target, const order_header_struct &source, const order_table_struct &row,
                double quantity)
{
    return in_transaction([&] { return move_in_transaction(target, source, row, quantity); });
}

// Returns the refund order's id, or 0 when nothing was saved.
int save_refund(const order_header_struct &header, const order_table_type &lines, int source_id,
                const QString &order_time)
{
    if (!DM_BASE->start_transaction())
        return 0;
    int id = 0;
    try {
        id = refund_in_transaction(header, lines, source_id, order_time);
    } catch (const std::exception &error) {
        // The assignment above did not happen when the step threw, so id is still 0 and the
        // rollback follows.
        show_message(error_text(error));
    }
    if (id == 0) {
        DM_BASE->rollback_transaction();
        return 0;
    }
    if (DM_BASE->commit_transaction())
        return id;
    // The fiscal register has the return already: the journal keeps what the database lost.
    DM_BASE->rollback_transaction();
    // Written after the rollback, outside the lost transaction, and under the original order's
    // number, because the refund order's row no longer exists.
    write_journal("Возврат счета №" + QString::number(source_id) + " пробит на фискальном регистраторе, но не "
                  "сохранен в базе! " + current_emp_name, jt_refund);
    return 0;
}
