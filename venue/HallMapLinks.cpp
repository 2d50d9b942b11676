/*
 * Tracks which orders and timed sessions belong to a table of the hall map. Order links live in
 * t_object_design_link, running sessions in t_order_object_tarif_link and time-is-up marks in its
 * finished counterpart. The yes-or-no questions go through has_row and the session's numbers
 * through session_value, and both let a database error reach the caller. set_object_order_link and
 * clear_session_finished_flag catch it instead, one for the log and one for the screen.
 */
#include "venue/HallMapLinks.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"

#include <QSqlQuery>

namespace {

// Only a stored pair is skipped: any other failure of the insert still fails.
QString link_insert(const QSqlDatabase &con)
{
    // Both forms rest on a unique key over the pair; without one, a repeated link would add a row.
    // Setting id to itself is MySQL's way to change nothing on a duplicate, where INSERT IGNORE
    // would also hide other errors.
    return is_sqlite(con) ? QStringLiteral("INSERT INTO t_object_design_link (orderid,objectid) VALUES (?,?) "
                                           "ON CONFLICT DO NOTHING")
                          : QStringLiteral("INSERT INTO t_object_design_link (orderid,objectid) VALUES (?,?) "
                                           "ON DUPLICATE KEY UPDATE id=id");
}

bool has_row(const QString &statement, const QVariantList &values)
{
    return run_query(DM_BASE->dbConnect(), statement, values).next();
}

int session_value(const QString &column, int object_id)
{
    // A column name cannot be bound as a value, so it is joined into the text; callers pass fixed
    // names. No row and a NULL both read as 0.
    QSqlQuery query = run_query(DM_BASE->dbConnect(),
                                "SELECT " + column + " FROM t_order_object_tarif_link WHERE object_id=? LIMIT 1",
                                {object_id});
    return query.next() ? query.value(0).toInt() : 0;
}

}

QString venue_datetime_text(const QSqlDatabase &con, const QDateTime &dt)
{
    return is_sqlite(con) ? sql_datetime_dash(dt) : sql_datetime_dot(dt);
}

QDateTime venue_stored_datetime(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    // The first 19 characters hold the date and the time to the second, so a fraction is dropped.
    // The T makes the text ISO form; text that does not parse gives an invalid date-time.
    return QDateTime::fromString(value.toString().left(19).replace(' ', 'T'), Qt::ISODate);
}

bool set_object_order_link(int object_id, int order_id, int mode)
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    QString statement;
    QVariantList values;
    // The order of the values must follow the question marks of the chosen statement.
    switch (mode) {
    case 1:
        statement = link_insert(con);
        values = {order_id, object_id};
        break;
    case 0:
        statement = QStringLiteral("DELETE FROM t_object_design_link WHERE orderid=? AND objectid=?");
        values = {order_id, object_id};
        break;
    case -1:
        statement = QStringLiteral("DELETE FROM t_object_design_link WHERE objectid=?");
        values = {object_id};
        break;
    default:
        return true;
    }
    try {
        run_query(con, statement, values);
        return true;
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
        return false;
    }
}

bool object_has_orders(int object_id)
{
    return has_row("SELECT id FROM t_object_design_link WHERE objectid=? LIMIT 1", {object_id});
}

void clear_object_links()
{
    run_query(DM_BASE->dbConnect(), "DELETE FROM t_object_design_link");
}

bool object_is_booked(int object_id)
{
    const QDateTime now = venue_clock();
    const QString time_format = QStringLiteral("hh:mm:ss");
    // A booking counts from the start of its day until its end, even before it begins. It must
    // also start at or after jTimeStart or end by jTimeEnd. With 10:00 and 02:00 as these limits,
    // 12:00 to 14:00 passes by its start, 00:30 to 01:30 by its end, and 05:00 to 09:00 by
    // neither. The zero-padded hh:mm:ss keeps text comparison in time order.
    return has_row("SELECT id FROM s_journal WHERE objectid=? AND idap=? AND DATE(dt_j)=? AND TIME(dtend)>=? "
                   "AND (TIME(dtstart)>=? OR TIME(dtend)<=?) LIMIT 1",
                   {object_id, point_id, now.date().toString("yyyy-MM-dd"), now.time().toString(time_format),
                    jTimeStart.time().toString(time_format), jTimeEnd.time().toString(time_format)});
}

bool object_in_game(int object_id)
{
    return has_row("SELECT id FROM t_order_object_tarif_link WHERE object_id=? LIMIT 1", {object_id});
}

int get_object_tarif_id(int object_id)
{
    return session_value(QStringLiteral("tarifid"), object_id);
}

int get_orderid_in_game(int object_id)
{
    return session_value(QStringLiteral("order_id"), object_id);
}

bool order_in_game(int order_id)
{
    return has_row("SELECT id FROM t_order_object_tarif_link WHERE order_id=? LIMIT 1", {order_id});
}

void delete_session_finished_flag(int order_id)
{
    run_query(DM_BASE->dbConnect(), "DELETE FROM t_order_object_tarif_link_finished WHERE orderid=?", {order_id});
}

void clear_session_finished_flag(int order_id)
{
    try {
        delete_session_finished_flag(order_id);
    } catch (const std::exception &error) {
        show_message("Ошибка в запросе удаления флага об окончании сессии... " + error_text(error));
    }
}
