/*
 * Reads bookings, finished tariffs and the chat size with one query each and turns the rows into
 * plain structs or a number. No state is kept between calls. booking_reminders filters by
 * point_id, jTimeStart and jTimeEnd, so its result follows the configuration loaded last.
 */
#include "core/point/PointNotices.h"

#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"

#include <QSqlQuery>

QList<TPointNotice> booking_reminders(const QDateTime &now)
{
    // The values are bound in the order of the question marks: day, point, start hour, end hour,
    // now. The last condition drops bookings that have already ended, while one that has begun and
    // is still running stays in the list.
    QSqlQuery rows = run_query(
        DM_BASE->dbConnect(),
        "SELECT j.dt_j, j.employeeid as emp_id, j.id as j_id, j.color as color, j.note as j_note, j.dtstart as "
        "dtstart, j.dtend as dtend, cl.name as client_name, j.objectid as id_obj, "
        "HOUR(j.dtstart)*60+MINUTE(j.dtstart) as timeStart, HOUR(j.dtend)*60+MINUTE(j.dtend) as timeEnd, "
        "CONCAT('[',sl.name,']-',so.name) as `name` FROM s_journal as j LEFT JOIN s_employee as e ON "
        "e.id=j.employeeid LEFT JOIN s_clients as cl on cl.id=j.clientid LEFT JOIN s_objects AS so ON so.id = "
        "j.objectid LEFT JOIN s_location AS sl ON so.locationid=sl.id WHERE DATE(j.dt_j) = ? and j.idap = ? and "
        "(TIME(j.dtstart) >= TIME(?) or TIME(j.dtend) <= TIME(?)) AND TIME(?)<=TIME(j.dtend) "
        "ORDER BY j.dtstart, e.name",
        {sql_date_dot(now), point_id, sql_datetime_dot(jTimeStart), sql_datetime_dot(jTimeEnd),
         sql_datetime_dot(now)});
    QList<TPointNotice> notices;
    const int now_minutes = now.time().hour() * 60 + now.time().minute();
    while (rows.next()) {
        QString text = rows.value("dtstart").toDateTime().toString("hh:mm");
        // Both sides are minutes since midnight. At 18:40 (1120) a booking for 19:00 (1140) gives
        // 20 and gets the phrase; a booking already begun gives a negative number and shows its
        // start time and note only.
        const int minutes = rows.value("timeStart").toInt() - now_minutes;
        if (minutes >= 0 && minutes <= 30)
            text += " Через " + QString::number(minutes) + " минут ";
        text += " " + rows.value("j_note").toString();
        notices.append({rows.value("name").toString(), text});
    }
    return notices;
}

QList<TFinishedTariff> finished_tariffs()
{
    QSqlQuery rows = run_query(DM_BASE->dbConnect(),
                               "SELECT totlf.orderid, d.id as order_found, d.closed, d.printed, s.`name` as nobj FROM "
                               "t_order_object_tarif_link_finished AS totlf LEFT JOIN d_order AS d ON d.id = "
                               "totlf.orderid LEFT JOIN s_objects AS s ON d.objectid = s.id");
    QList<TFinishedTariff> tariffs;
    // The left join keeps a finished tariff whose order no longer exists, and the null id then
    // makes order_open false. A null closed or printed counts as not set.
    while (rows.next())
        tariffs.append({rows.value("nobj").toString(), !rows.value("order_found").isNull()
                                                           && rows.value("closed").toInt() != 1
                                                           && rows.value("printed").toInt() != 1});
    return tariffs;
}

int chat_row_count()
{
    QSqlQuery rows = run_query(DM_BASE->dbConnect(), "SELECT count(id) as c FROM chat");
    return rows.next() ? rows.value(0).toInt() : 0;
}
