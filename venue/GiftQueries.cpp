/*
 * Answers the database questions behind giving gifts for an order and takes points off the client.
 * The two level queries find reached levels by points or by bought quantity, and both select id,
 * name and count in the column order that read_levels unpacks. A chosen level's id then leads to
 * its items through level_gifts. Values are bound in the order of the question marks.
 */
#include "venue/GiftQueries.h"

#include "core/database/ConnectionStatements.h"

#include <QSqlQuery>

namespace {

QList<gift_level> read_levels(QSqlQuery &query)
{
    QList<gift_level> levels;
    // The count is read as a double and cut to a whole number, so 150.75 becomes 150 and NULL
    // becomes 0.
    while (query.next())
        levels.append({query.value(0).toInt(), query.value(1).toString(), int(query.value(2).toDouble())});
    return levels;
}

}

QList<gift_level> points_levels(const QSqlDatabase &con, int discount_id, int points)
{
    // COALESCE counts a level with a NULL type as a points level; a bare comparison would drop it.
    // The id settles the order of equal counts.
    QSqlQuery query = run_query(con,
                                "SELECT id, name, pointscount FROM s_giftlevels WHERE COALESCE(leveltype, 0) <> 1"
                                " AND leveldiscountid = ? AND pointscount <= ? ORDER BY pointscount, id",
                                {discount_id, points});
    return read_levels(query);
}

QList<gift_level> purchase_levels(const QSqlDatabase &con, int order_id)
{
    // Order lines of 2 and 1 reach an itemcount of 3. Without such lines SUM is NULL, the
    // comparison is not true and the level stays out.
    QSqlQuery query = run_query(con,
                                "SELECT g.id, i.name, 1 FROM s_giftlevels g LEFT JOIN s_items i ON i.id = g.itemid"
                                " WHERE g.leveltype = 1 AND g.itemcount IS NOT NULL AND g.itemcount <="
                                " (SELECT SUM(t.quantity) FROM t_order t WHERE t.orderid = ? AND t.itemid = g.itemid)"
                                " ORDER BY g.id",
                                {order_id});
    return read_levels(query);
}

QList<gift_item> level_gifts(const QSqlDatabase &con, int level_id)
{
    QSqlQuery query = run_query(con,
                                "SELECT s.itemid, i.name, s.quantity, s.levelid FROM s_gifts s"
                                " LEFT JOIN s_items i ON i.id = s.itemid WHERE s.levelid = ? ORDER BY s.id",
                                {level_id});
    QList<gift_item> gifts;
    while (query.next())
        gifts.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toDouble(),
                      query.value(3).toInt()});
    return gifts;
}

QString order_creation_text(const QSqlDatabase &con, int order_id)
{
    QSqlQuery query = run_query(con,
                                is_sqlite(con)
                                    ? "SELECT datetime(creationdt) FROM d_order WHERE id = ?"
                                    : "SELECT DATE_FORMAT(creationdt, '%Y-%m-%d %H:%i:%s') FROM d_order WHERE id = ?",
                                {order_id});
    return query.next() ? query.value(0).toString() : QString();
}

void spend_client_points(const QSqlDatabase &con, int client_id, int points)
{
    // The database does the subtraction, so no balance read earlier is written back over a newer
    // one.
    run_query(con, "UPDATE d_balance_total SET points = points - ? WHERE clientid = ?", {points, client_id});
}
