/*
 * Reads and writes the bookings of s_journal for the current point and works out the planner's
 * columns and rows from the settings passed in. The column kind chosen from the interface decides
 * both which columns are queried and, through a flag, whether a day shows table bookings. The
 * record functions serve the editor by id, and the time check is pure: it takes the clock and the
 * opening hours as arguments and does not touch the database.
 */
#include "venue/BookingJournal.h"

#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "venue/HallMapLinks.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

int minute_of_day(const QTime &time)
{
    return time.hour() * 60 + time.minute();
}

// Runs a statement with one bound id and answers the first column of its first row. No row and a
// NULL both give an empty text, so callers cannot tell them apart.
QString first_text(const QSqlDatabase &con, const QString &statement, int id)
{
    QSqlQuery query = run_query(con, statement, {id});
    return query.next() ? query.value(0).toString() : QString();
}

}

journal_columns_kind journal_columns_kind_of(int interface)
{
    if (interface == 2 || interface == 5)
        return journal_columns_kind::tables;
    if (interface == 6)
        return journal_columns_kind::employees;
    return journal_columns_kind::no_table;
}

QList<journal_column> journal_columns(const QSqlDatabase &con, journal_columns_kind kind, const QString &caption)
{
    QList<journal_column> columns;
    if (kind == journal_columns_kind::no_table) {
        // One column with neither employee nor table; obj_id -1 is also the value by which
        // journal_day picks the bookings without a table.
        columns.append({{0, 0, -1}, caption});
        return columns;
    }
    QSqlQuery query =
        kind == journal_columns_kind::tables
            ? run_query(con,
                        "SELECT o.id, CONCAT('[',l.name,']-',o.name) AS caption FROM s_objects o "
                        "INNER JOIN s_location l ON l.id=o.locationid WHERE l.pointid=? ORDER BY caption",
                        {point_id})
            : run_query(con,
                        "SELECT e.id, e.name FROM s_employee e WHERE e.isuser=1 AND e.mark_deleted=0 AND e.id IN "
                        "(SELECT employeeid FROM t_employee_workplace WHERE wpid=?) AND e.id IN "
                        "(SELECT employeeid FROM t_employee_interface WHERE rollid IN (7,8)) ORDER BY e.name",
                        {workplace_id});
    while (query.next()) {
        const int id = query.value(0).toInt();
        // The size before appending is the new column's index, so pos_id follows the order of the
        // query, which sorts by the shown caption or name.
        const int pos_id = int(columns.size());
        // Only one of the two ids is filled: a table column leaves the employee 0, an employee
        // column leaves the table -1.
        columns.append({kind == journal_columns_kind::tables ? t_pos{0, pos_id, id} : t_pos{id, pos_id, -1},
                        query.value(1).toString()});
    }
    return columns;
}

journal_rows journal_row_range(const QTime &opening, const QTime &closing, int interval)
{
    if (interval < 1)
        return {};
    // Both ends are rounded to the nearest row, not cut. With 30 minutes per row, 09:00 to 22:00
    // gives first 18, end 44 and 26 rows; an opening at 09:10 still starts at row 18, but 09:15
    // starts at 19.
    const int first = int(std::lround(double(minute_of_day(opening)) / interval));
    const int end = int(std::lround(double(minute_of_day(closing)) / interval));
    // A closing before the opening gives no rows instead of a negative count.
    return {first, std::max(0, end - first)};
}

QList<journal_booking> journal_day(const QSqlDatabase &con, const QDate &day, bool tables_only_kind,
                                   const QTime &opening, const QTime &closing)
{
    // The outer joins keep bookings whose client or employee is missing; their name then reads as
    // empty text. Start and end are turned into minutes of the day in SQL, so the planner gets
    // plain integers and not dates.
    QString statement =
        "SELECT j.id, j.employeeid, j.objectid, c.name, j.note, j.color, HOUR(j.dtstart)*60+MINUTE(j.dtstart) AS "
        "start_minute, HOUR(j.dtend)*60+MINUTE(j.dtend) AS end_minute FROM s_journal j "
        "LEFT JOIN s_clients c ON c.id=j.clientid LEFT JOIN s_employee e ON e.id=j.employeeid "
        "WHERE DATE(j.dt_j)=? AND j.idap=? AND (HOUR(j.dtstart)*60+MINUTE(j.dtstart)>=? OR "
        "HOUR(j.dtend)*60+MINUTE(j.dtend)<=?)";
    // The condition has to be appended before the ORDER BY, which closes the statement. It adds no
    // placeholder, so the bound values are the same either way.
    if (!tables_only_kind)
        statement += " AND j.objectid=-1";
    statement += " ORDER BY j.dtstart, e.name";
    QSqlQuery query = run_query(con, statement,
                                {day.toString("yyyy-MM-dd"), point_id, minute_of_day(opening), minute_of_day(closing)});
    QList<journal_booking> bookings;
    while (query.next())
        bookings.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                         query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
                         query.value(6).toInt(), query.value(7).toInt()});
    return bookings;
}

booking_record read_booking_record(const QSqlDatabase &con, int id)
{
    QSqlQuery query = run_query(
        con, "SELECT employeeid, objectid, clientid, dt_j, dtstart, dtend, note, color FROM s_journal WHERE id=?", {id});
    // Stays with its defaults when no row is found, so id 0 tells the caller that the booking does
    // not exist.
    booking_record record;
    if (!query.next())
        return record;
    record.id = id;
    record.employee_id = query.value(0).toInt();
    record.object_id = query.value(1).toInt();
    record.client_id = query.value(2).toInt();
    record.day = venue_stored_datetime(query.value(3)).date();
    record.start = venue_stored_datetime(query.value(4));
    record.end = venue_stored_datetime(query.value(5));
    record.note = query.value(6).toString();
    record.color = query.value(7).toString();
    return record;
}

int save_booking_record(const QSqlDatabase &con, const booking_record &record, int author_id)
{
    // The day is stored as a date and time at midnight; the three texts are made for this
    // connection and serve both statements below.
    const QString day = venue_datetime_text(con, QDateTime(record.day, QTime(0, 0)));
    const QString start = venue_datetime_text(con, record.start);
    const QString end = venue_datetime_text(con, record.end);
    // The values are bound by position, and the two statements list their columns in different
    // orders, so a new column must be added at the matching place in each.
    if (record.id < 1) {
        QSqlQuery query = run_query(con,
                                    "INSERT INTO s_journal (dtstart,dtend,authorid,employeeid,objectid,clientid,dt_j,"
                                    "note,color,idap) VALUES (?,?,?,?,?,?,?,?,?,?)",
                                    {start, end, author_id, record.employee_id, record.object_id, record.client_id,
                                     day, record.note, record.color, point_id});
        return query.lastInsertId().toInt();
    }
    // The point (idap) is not among the updated columns, so an edited booking stays with the point
    // that created it. The author becomes whoever saved last.
    run_query(con,
              "UPDATE s_journal SET authorid=?,employeeid=?,clientid=?,color=?,dt_j=?,objectid=?,dtstart=?,dtend=?,"
              "note=? WHERE id=?",
              {author_id, record.employee_id, record.client_id, record.color, day, record.object_id, start, end,
               record.note, record.id});
    return record.id;
}

void delete_booking_record(const QSqlDatabase &con, int id)
{
    run_query(con, "DELETE FROM s_journal WHERE id=?", {id});
}

QString booking_table_name(const QSqlDatabase &con, int object_id)
{
    // The join also checks the point: a table of another point gives an empty text, even though
    // its id exists.
    QSqlQuery query = run_query(con,
                                "SELECT CONCAT('[',l.name,']-',o.name) FROM s_objects o INNER JOIN s_location l ON "
                                "l.id=o.locationid WHERE o.id=? AND l.pointid=?",
                                {object_id, point_id});
    return query.next() ? query.value(0).toString() : QString();
}

QString booking_employee_name(const QSqlDatabase &con, int employee_id)
{
    return first_text(con, "SELECT name FROM s_employee WHERE id=?", employee_id);
}

QString booking_client_name(const QSqlDatabase &con, int client_id)
{
    return first_text(con, "SELECT name FROM s_clients WHERE id=?", client_id);
}

QString booking_client_phone(const QSqlDatabase &con, int client_id)
{
    return first_text(con, "SELECT phone FROM s_clients WHERE id=?", client_id);
}

booking_time_refusal check_booking_time(const QDate &day, const QTime &start, const QTime &end, const QDateTime &now,
                                        const QTime &opening, const QTime &closing)
{
    if (day < now.date())
        return booking_time_refusal::past_day;
    // Only today is compared with the clock. A start equal to the current time already counts as
    // started: at 12:00 a booking for 12:00 is refused, one for 12:01 goes on to the next checks.
    if (day == now.date() && start <= now.time())
        return booking_time_refusal::started;
    if (start < opening)
        return booking_time_refusal::before_opening;
    // A start exactly at closing passes here, and so does an end at closing below.
    if (start > closing)
        return booking_time_refusal::after_closing;
    if (end > closing)
        return booking_time_refusal::end_after_closing;
    // Reached only when the end is within closing: 18:00 to 17:00 with closing at 22:00 is refused
    // here. An end equal to the start is accepted.
    if (end < start)
        return booking_time_refusal::end_before_start;
    return booking_time_refusal::none;
}
