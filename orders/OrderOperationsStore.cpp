#include "orders/OrderOperationsStore.h"

#include "core/base/SessionState.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "orders/U_WORK_BASE.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QSqlDatabase connection()
{
    return DM_BASE->dbConnect();
}

}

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

void delete_stop_list_row(int id)
{
    run_query(connection(), "DELETE FROM d_stop_list WHERE id = ?", {id});
}

int reload_closed_orders(const QDate &day, const QString &number)
{
    const QSqlDatabase db = connection();
    const QDateTime start(day, QTime(0, 0));
    const QString day_text = is_sqlite(db) ? sql_date_dash(start) : sql_date_dot(start);
    TTransaction transaction(db);
    QSqlQuery found = run_query(db, "SELECT id FROM d_order WHERE DATE(dtclose) = DATE(?) AND idout = ?",
                                {day_text, number});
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
