/*
 * Reads from the database what the hall map draws and lists: tiles, locations, orders, and the
 * text and status of each table. The free query functions run one statement per call and copy its
 * rows into plain structs. THallMapReader serves one redraw: it prepares its statements and fixes
 * the shift and the time once, then orders_text and status are asked table by table, so remaining
 * times on all tiles count from the same moment. Tile texts show other employees by name alone,
 * while the order lists hold just the current employee's orders.
 */
#include "venue/HallMapTiles.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "venue/HallMapLinks.h"

#include <QMap>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Order numbers are texts: they are put in the order of their values.
bool number_less(const QString &left, const QString &right)
{
    // As plain text "10" would come before "9"; parsed as numbers, 9 comes first.
    bool left_numeric = false;
    bool right_numeric = false;
    const qlonglong a = left.toLongLong(&left_numeric);
    const qlonglong b = right.toLongLong(&right_numeric);
    if (left_numeric && right_numeric)
        return a < b;
    // Numeric texts go before the others, which keep text order among themselves, so mixed input
    // still has the one consistent order that std::sort requires.
    return left_numeric != right_numeric ? left_numeric : left < right;
}

// Whole minutes from one time to another, the part of a minute dropped.
qint64 whole_minutes(const QDateTime &from, const QDateTime &to)
{
    // The division truncates towards zero: 359 seconds give 5 minutes, -59 seconds give 0.
    return from.secsTo(to) / 60;
}

// Reads its columns by name, so the aliases emp_name and client_name in the sessions statement
// must stay as they are.
QString session_order_text(const QSqlQuery &row, const QDateTime &now)
{
    // A colleague's order shows only who holds it: number, client and remaining time are left out.
    if (row.value("employeeid").toInt() != current_emp_id)
        return "(" + row.value("emp_name").toString() + ")" + crlf;
    const QString number = row.value("idout").toString();
    QString text;
    // For the cash client the note, if there is one, stands where other orders have the client's
    // name.
    if (row.value("clientid").toInt() == cash_client_id) {
        const QString note = row.value("note").toString();
        text = note.isEmpty() ? "(СЧЕТ: №" + number + ")" : "(СЧЕТ: №" + number + " : \"" + note + "\")";
    } else {
        const QString client = row.value("client_name").toString();
        text = "(СЧЕТ: №" + number + " : " + (client.isEmpty() ? QStringLiteral("НЕ ВЫБРАНО") : client) + ")";
    }
    text += crlf;
    // A session without a stored end gets no remaining time. With one, 135 minutes left show as
    // "2ч. : 15м.".
    const QVariant stop = row.value("dt_stop");
    if (!stop.isNull()) {
        const qint64 left = whole_minutes(now, venue_stored_datetime(stop));
        text += " Ост: " + QString::number(left / 60) + "ч. : " + QString::number(left % 60) + "м.";
    }
    return text;
}

}

QColor windows_colour(quint32 bgr)
{
    // The lowest byte is red, the reverse of the usual RGB notation: 0x7CC8FD becomes red 253,
    // green 200, blue 124.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

const hall_status_look &hall_status_style(int status)
{
    // The status is the index into this table, so the rows must keep the order of the numbers that
    // THallMapReader::status returns.
    static const hall_status_look looks[] = {
        {QStringLiteral("Свободен"), 0xBAD885, 0x11730C, 0x008000},
        {QStringLiteral("Занят"), 0x7CC8FD, 0x0000FF, 0x0000FF},
        {QStringLiteral("Завершается"), 0x7CFDD4, 0x000000, 0x000000},
        {QStringLiteral("Бронь"), 0xF0CAA6, 0x800000, 0x000080},
    };
    // A status out of range takes the nearest look: -1 reads as 0, 7 as 3. The table is static, so
    // the returned reference outlives the call.
    return looks[std::clamp(status, 0, 3)];
}

QString hall_order_status(int closed, int printed, double sum_from_client)
{
    // The first match wins, so a printed order with a prepayment shows as printed.
    // hall_open_orders selects closed=0, so its rows always pass this first test by.
    if (closed == 1)
        return QStringLiteral("Оплачен");
    if (printed == 1)
        return QStringLiteral("Распечатан");
    return sum_from_client > 0 ? QStringLiteral("Предоплата") : QStringLiteral("Открыт");
}

QList<hall_location> hall_locations()
{
    QList<hall_location> rows;
    QSqlQuery query = run_query(DM_BASE->dbConnect(), "SELECT id,name FROM s_location");
    while (query.next())
        rows << hall_location{query.value(0).toInt(), query.value(1).toString()};
    return rows;
}

bool hall_object(int object_id, QString &name, int &service_percent)
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(), "SELECT name,servicepercent FROM s_objects WHERE id=?",
                                {object_id});
    // On false both outputs keep the values the caller had in them.
    if (!query.next())
        return false;
    name = query.value(0).toString();
    service_percent = query.value(1).toInt();
    return true;
}

QList<hall_tile_row> hall_tile_rows(int location_id)
{
    // The inner join leaves out a tile whose table has no row in s_objects.
    QString statement = QStringLiteral(
        "SELECT t.objectid,t.name,t.x,t.y,t.object_h,t.object_w,t.object_shape FROM t_object_design t "
        "JOIN s_objects o ON o.id=t.objectid");
    QVariantList values;
    // 0 is filtered like an ordinary location id; only a negative one drops the condition.
    if (location_id >= 0) {
        statement += QStringLiteral(" WHERE o.locationid=?");
        values << location_id;
    }
    statement += QStringLiteral(" ORDER BY t.name");
    QList<hall_tile_row> rows;
    QSqlQuery query = run_query(DM_BASE->dbConnect(), statement, values);
    // Columns are read by position: object_h is selected before object_w because hall_tile_row has
    // height before width.
    while (query.next())
        rows << hall_tile_row{query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(),
                              query.value(3).toInt(),  query.value(4).toInt(),    query.value(5).toInt(),
                              query.value(6).toInt()};
    return rows;
}

QList<hall_order_row> hall_open_orders(bool game, int object_id, const QString &barcode)
{
    QString statement = QStringLiteral(
        "SELECT d.id,d.objectid,d.idout,c.name,d.note,d.closed,d.printed,d.sumfromclient FROM d_order d "
        "LEFT JOIN s_clients c ON c.id=d.clientid");
    QVariantList values;
    // The condition on l.object_id below needs this join. As a left join it keeps orders that have
    // no session.
    if (game)
        statement += QStringLiteral(" LEFT JOIN t_order_object_tarif_link l ON l.order_id=d.id");
    statement += QStringLiteral(" WHERE d.changeid=? AND d.closed=0 AND d.employeeid=?");
    values << DM_BASE->get_change_id() << current_emp_id;
    // A barcode wins over the table: with both given, object_id is ignored. Without one, an order
    // belongs to the table through its session link or through its own objectid. Values are
    // appended in the order of their placeholders.
    if (!barcode.isEmpty()) {
        statement += QStringLiteral(" AND d.barcode=?");
        values << barcode;
    } else if (game && object_id > 0) {
        statement += QStringLiteral(" AND (l.object_id=? OR d.objectid=?)");
        values << object_id << object_id;
    }
    QSqlQuery query = run_query(DM_BASE->dbConnect(), statement, values);
    QList<hall_order_row> rows;
    while (query.next())
        rows << hall_order_row{query.value(0).toInt(),
                               query.value(1).toInt(),
                               query.value(2).toString(),
                               query.value(3).toString(),
                               hall_order_status(query.value(5).toInt(), query.value(6).toInt(),
                                                 query.value(7).toDouble()),
                               query.value(4).toString(),
                               query.value(5).toInt(),
                               query.value(6).toInt(),
                               query.value(7).toDouble()};
    // The swapped arguments turn the order round: 12, 10, 9. Texts that are not numbers therefore
    // come first, and equal numbers stay in query order.
    std::stable_sort(rows.begin(), rows.end(), [](const hall_order_row &a, const hall_order_row &b) {
        return number_less(b.number, a.number);
    });
    return rows;
}

QList<hall_table_order> hall_table_orders(int object_id)
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(),
                                "SELECT l.orderid,d.idout,d.guestcount FROM t_object_design_link l "
                                "JOIN d_order d ON d.id=l.orderid WHERE l.objectid=? AND d.employeeid=? "
                                "ORDER BY l.id",
                                {object_id, current_emp_id});
    QList<hall_table_order> rows;
    while (query.next())
        rows << hall_table_order{query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt()};
    return rows;
}

// Shift and time are taken here and not refreshed, so a reader kept for a later redraw would count
// from an old time. sessions stays null unless game is set.
THallMapReader::THallMapReader(bool game)
    : game(game), change_id(DM_BASE->get_change_id()), now(venue_clock()),
      links(std::make_unique<TPreparedStatement>(
          DM_BASE->dbConnect(),
          "SELECT d.employeeid,e.name,d.idout FROM d_order d JOIN t_object_design_link l ON l.orderid=d.id "
          "LEFT JOIN s_employee e ON e.id=d.employeeid WHERE l.objectid=? AND d.changeid=? AND d.closed=0 "
          "ORDER BY d.employeeid")),
      session_end(std::make_unique<TPreparedStatement>(
          DM_BASE->dbConnect(), "SELECT l.dt_stop,d.employeeid FROM t_order_object_tarif_link l "
                                "LEFT JOIN d_order d ON d.id=l.order_id WHERE l.object_id=?"))
{
    if (game)
        sessions = std::make_unique<TPreparedStatement>(
            DM_BASE->dbConnect(),
            "SELECT d.employeeid,e.name AS emp_name,d.idout,d.clientid,d.note,c.name AS client_name,l.dt_stop "
            "FROM d_order d JOIN t_order_object_tarif_link l ON l.order_id=d.id "
            "LEFT JOIN s_employee e ON e.id=d.employeeid LEFT JOIN s_clients c ON c.id=d.clientid "
            "WHERE l.object_id=? AND d.changeid=? AND d.closed=0");
}

// Defined here because unique_ptr needs the complete TPreparedStatement to delete it, and the
// header only forward-declares that class.
THallMapReader::~THallMapReader() = default;

QString THallMapReader::session_text(int object_id)
{
    QString text;
    // Valid in game mode only, since sessions is null otherwise; orders_text makes that check
    // before calling.
    QSqlQuery &query = sessions->run({object_id, change_id});
    while (query.next())
        text += session_order_text(query, now);
    return text;
}

QString THallMapReader::link_text(int object_id)
{
    // Employee by employee, as the query orders them: the name and the numbers of each.
    QList<int> employees;
    QMap<int, QString> names;
    QMap<int, QStringList> numbers;
    QSqlQuery &query = links->run({object_id, change_id});
    while (query.next()) {
        const int employee = query.value(0).toInt();
        // An employee's first row fixes the place in the text and the name; later rows only add a
        // number.
        if (!names.contains(employee)) {
            employees << employee;
            names.insert(employee, query.value(1).toString());
        }
        numbers[employee] << query.value(2).toString();
    }
    QString text;
    for (const int employee : employees) {
        if (employee == current_emp_id) {
            // The current employee's numbers 10, 9 and 12 become "(№ 9,10,12)"; a colleague's
            // orders shrink to one line with the name.
            QStringList sorted = numbers.value(employee);
            std::sort(sorted.begin(), sorted.end(), number_less);
            text += "(№ " + sorted.join(',') + ")" + crlf;
        } else {
            text += "(" + names.value(employee) + ")" + crlf;
        }
    }
    return text;
}

QString THallMapReader::orders_text(int object_id)
{
    return (game ? session_text(object_id) : QString()) + link_text(object_id);
}

int THallMapReader::status(int object_id)
{
    // The answers go by priority: ending, busy, booked, free. A booking is looked up only when the
    // table has neither linked orders nor a session.
    const bool linked = object_has_orders(object_id);
    QSqlQuery &session = session_end->run({object_id});
    const bool in_game = session.next();
    if (linked || in_game) {
        // Ending needs game mode, a stored end and a session of the current employee. Whole
        // minutes are compared, so 5 minutes 59 seconds already counts, as does an end that has
        // passed; a full 6 minutes is still busy.
        if (game && in_game && !session.value(0).isNull() && session.value(1).toInt() == current_emp_id
            && whole_minutes(now, venue_stored_datetime(session.value(0))) <= 5)
            return 2;
        return 1;
    }
    return object_is_booked(object_id) ? 3 : 0;
}
