// The deferred orders of the order screen's tabs: reading and deleting them.
#include "orders/DeferredOrders.h"

#include "core/database/U_DM_BASE.h"

#include <QSqlQuery>

const QString deferred_order_gone =
    QStringLiteral("Отложенный счет не найден: он уже оплачен или удален на другой кассе.");

QVector<deferred_order> deferred_orders()
{
    QVector<deferred_order> orders;
    QSqlQuery rows = run_query(DM_BASE->dbConnect(), "SELECT id,employeeid FROM d_order_temp ORDER BY id");
    while (rows.next())
        orders.append({rows.value(0).toInt(), rows.value(1).toInt()});
    return orders;
}

// The left join keeps an order whose employee is missing, so its number still shows. An order that
// is gone gives a caption without a number and with "НЕ ВЫБРАНО".
QString deferred_order_caption(int order_id)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    QSqlQuery row = run_query(db,
                              "SELECT o.idout,e.name FROM d_order_temp o LEFT JOIN s_employee e ON e.id=o.employeeid "
                              "WHERE o.id=?",
                              {order_id});
    const bool found = row.next();
    const QString employee = found ? row.value(1).toString() : QString();
    return "Отложенный счет №" + (found ? row.value(0).toString() : QString()) + " "
           + (employee.isEmpty() ? QStringLiteral("НЕ ВЫБРАНО") : employee);
}

// The lines are deleted even when the header was already gone, so none stay behind without an
// order. The caller's transaction keeps the two deletes together if the second one raises.
bool remove_deferred_order(int order_id)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    const QSqlQuery header = run_query(db, "DELETE FROM d_order_temp WHERE id=?", {order_id});
    delete_deferred_lines(order_id);
    // Counts the header row alone, so an order without lines still gives true.
    return header.numRowsAffected() > 0;
}

void delete_deferred_lines(int order_id)
{
    run_query(DM_BASE->dbConnect(), "DELETE FROM t_order_temp WHERE orderid=?", {order_id});
}

// The order's row in d_order_temp stays, even when its last line goes.
void delete_deferred_item_rows(int order_id, int item_id)
{
    run_query(DM_BASE->dbConnect(), "DELETE FROM t_order_temp WHERE orderid=? AND itemid=?", {order_id, item_id});
}
