/*
 * Runs a table's timed session from its start to its bill. The session is one row of
 * t_order_object_tarif_link: open_session inserts it and close_session deletes it, turning the
 * time into a tariff line of the order. A billed close leaves a mark that pending_finished_orders
 * reports until the order is printed. Times are written through venue_datetime_text and read back
 * through venue_stored_datetime, so both kinds of database work alike. The relay is switched off
 * only after the close is committed.
 */
#include "venue/HallMapSessions.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"
#include "venue/HallMapLinks.h"

#include <QSqlQuery>

namespace {

QSqlDatabase con()
{
    return DM_BASE->dbConnect();
}

// Reads by position, so the numbers must follow the column order of session_columns. The query has
// to stand on a row already. A NULL dt_stop becomes an invalid date-time, which marks an open end.
hall_session session_of(const QSqlQuery &query)
{
    return hall_session{query.value(0).toInt(),
                        query.value(1).toInt(),
                        query.value(2).toInt(),
                        query.value(3).toInt(),
                        venue_stored_datetime(query.value(4)),
                        query.value(5).isNull() ? QDateTime() : venue_stored_datetime(query.value(5))};
}

const QString session_columns = QStringLiteral("SELECT id,object_id,order_id,tarifid,dt,dt_stop FROM "
                                               "t_order_object_tarif_link");

// A second row for one table breaks its unique key: another workstation started first.
bool duplicate_key(const ESqlFailure &failure)
{
    // The driver gives the code as text. 1062 is MySQL's duplicate entry, 19 SQLite's general
    // constraint code and 2067 its extended code for a unique key.
    const QString code = failure.error().nativeErrorCode();
    return code == QLatin1String("1062") || code == QLatin1String("19") || code == QLatin1String("2067");
}

// The tariff line of the session: its sums with the order's discount and service, the line alone.
order_table_struct tariff_line(const order_header_struct &header, int item_id, int division_id, qint64 minutes,
                               double price, const QString &note)
{
    order_table_struct line;
    line.item_id = item_id;
    line.division_id = division_id;
    // The count of a tariff line is its whole minutes.
    line.count = double(minutes);
    line.price = price;
    line.note = note;
    // The recalculation gets a copy of the header, so a one-line order's totals never land in the
    // caller's header, while the order's terms still apply to the line.
    order_header_struct alone = header;
    order_table_type lines{line};
    recalc_order(alone, lines, false);
    return lines.first();
}

}

qint64 session_minutes(const QDateTime &from, const QDateTime &to)
{
    // From 16:00:00 to 17:45:59 is 6359 seconds, which gives 105 minutes. An invalid time on
    // either side gives 0, as secsTo returns 0 for it.
    return std::abs(from.secsTo(to)) / 60;
}

QString session_line_note(qint64 minutes, const QDateTime &start, const QDateTime &end)
{
    const auto moment = [](const QDateTime &dt) {
        return QString("%1.%2 %3:%4")
            .arg(dt.date().day())
            .arg(dt.date().month())
            .arg(dt.time().hour())
            .arg(dt.time().minute());
    };
    // 105 minutes split into 1 hour and 45 minutes. The hours are padded to two digits but not
    // cut, so 100 hours show in full.
    return QString::asprintf("%.2lldч. %.2lldм.", minutes / 60, minutes % 60) + "\r\n" + moment(start) + " - "
           + moment(end);
}

std::optional<hall_session> table_session(int object_id)
{
    QSqlQuery query = run_query(con(), session_columns + " WHERE object_id=?", {object_id});
    if (!query.next())
        return std::nullopt;
    return session_of(query);
}

QList<hall_session> sessions_to_close(const QDateTime &now)
{
    QList<hall_session> due;
    QSqlQuery query = run_query(con(), session_columns + " WHERE dt_stop IS NOT NULL ORDER BY id");
    while (query.next()) {
        const hall_session session = session_of(query);
        // For a plan of 16:00:00 to 17:00:00, the time 17:00:30 is past the end but still counts
        // 60 minutes, which is not more than 60; at 17:01:00 it counts 61 and the session is due.
        // The first test is needed because session_minutes ignores direction: a clock far before
        // the start would otherwise look like a long session.
        if (now > session.stop && session_minutes(session.start, now) > session_minutes(session.start, session.stop))
            due << session;
    }
    return due;
}

bool open_session(int object_id, int order_id, int tarif_id, int minutes)
{
    // Answers the common case without an insert. Another workstation can still insert after this
    // check, and the table's unique key catches that below.
    if (table_session(object_id))
        return false;
    // Start and planned end come from one clock reading, so they lie exactly the asked minutes
    // apart: 90 minutes put the end 5400 seconds later. Zero or a negative number stores NULL, an
    // open end.
    const QDateTime now = venue_clock();
    const QVariant stop = minutes > 0 ? QVariant(venue_datetime_text(con(), now.addSecs(60LL * minutes))) : QVariant();
    try {
        run_query(con(),
                  "INSERT INTO t_order_object_tarif_link (object_id,order_id,dt,dt_stop,tarifid) VALUES (?,?,?,?,?)",
                  {object_id, order_id, venue_datetime_text(con(), now), stop, tarif_id});
    } catch (const ESqlFailure &failure) {
        // Losing the race is reported like a table already taken; other failures go on to the
        // caller.
        if (duplicate_key(failure))
            return false;
        throw;
    }
    return true;
}

void update_object_link_in_game(int object_id, int order_id, const QDateTime &res_time)
{
    // Both ids must match, so a session that another order has at this table keeps its end.
    run_query(con(), "UPDATE t_order_object_tarif_link SET dt_stop=? WHERE object_id=? AND order_id=?",
              {venue_datetime_text(con(), res_time), object_id, order_id});
}

bool switch_table_relay(int object_id, bool on)
{
    // With the relay not in use there is nothing to switch, and that counts as success.
    if (use_posua != 1)
        return true;
    QSqlQuery channel = run_query(con(), "SELECT pos_port FROM s_objects WHERE id=?", {object_id});
    if (!channel.next())
        return false;
    const int port = get_registry_value("posua_port", QString()).toInt();
    // The power command is sent only after the port command has succeeded. The channel goes out as
    // stored, numbered from 0.
    return pwr8_command("openPortN", port, 0, false)
           && pwr8_command("setPWRStateN", port, quint8(channel.value(0).toInt()), on);
}

session_closing close_session(int object_id, bool use_income, const QDateTime &start, const QDateTime &end)
{
    const QSqlDatabase db = con();
    session_closing outcome = session_closing::billed;
    {
        // The inner block ends the transaction before the relay is touched, so slow hardware does
        // not hold it open. A return inside the block also skips the relay.
        TTransaction transaction(db);
        const std::optional<hall_session> session = table_session(object_id);
        if (!session)
            return session_closing::not_running;
        const QDateTime from = use_income ? start : session->start;
        const QDateTime to = use_income ? end : venue_clock();
        double price = 0;
        double minutes = 0;
        // Priced while the row still names the tariff.
        calc_tarif_sum(object_id, price, minutes, true, from, to);
        // Deleting the row is the claim on the session. When two workstations close it together,
        // one delete affects a row; the other affects none and leaves before touching the order,
        // so the time is not billed twice.
        QSqlQuery claim = run_query(db, "DELETE FROM t_order_object_tarif_link WHERE id=?", {session->id});
        if (claim.numRowsAffected() != 1)
            return session_closing::not_running;
        QSqlQuery order = run_query(db, "SELECT closed FROM d_order WHERE id=?", {session->order_id});
        // The deletion is committed even though no line can be added, otherwise the session would
        // keep running on an order that is gone or paid. No mark is set, and the log keeps the
        // minutes.
        if (!order.next() || order.value(0).toInt() == 1) {
            transaction.commit();
            write_screen_log(QString("Сессия стола %1 закрыта без строки тарифа: счет %2 не найден или оплачен, "
                                     "минут: %3")
                                 .arg(object_id)
                                 .arg(session->order_id)
                                 .arg(qint64(minutes)));
            outcome = session_closing::ended_unbilled;
        } else {
            QSqlQuery item = run_query(db,
                                       "SELECT i.id,i.i_printer FROM s_tarifs t JOIN s_items i ON i.id=t.itemid "
                                       "WHERE t.id=?",
                                       {session->tarif_id});
            if (item.next()) {
                order_header_struct header;
                // Leaving without the commit is what keeps the session running: the deletion above
                // is part of the same transaction. The failed save below works the same way.
                if (!load_order_header(session->order_id, header, QString(), false))
                    return session_closing::save_failed;
                order_table_type lines;
                load_order_table(session->order_id, QString(), lines);
                const order_table_struct line =
                    tariff_line(header, item.value(0).toInt(), item.value(1).toInt(), qint64(minutes), price,
                                session_line_note(qint64(minutes), from, to));
                lines << line;
                // The whole order is summed again with the new line, so the header carries the
                // full totals, while only the new line is handed over to be saved.
                recalc_order(header, lines, false);
                if (DM_WORK_BASE->update_to_base(header, {line}, 0, 1, QString()) <= 0)
                    return session_closing::save_failed;
            } else {
                outcome = session_closing::closed_without_line;
            }
            // The mark shares the transaction with the deletion and the line, so it cannot exist
            // for a close that was not committed. A tariff without an item gets it too.
            run_query(db, "INSERT INTO t_order_object_tarif_link_finished (orderid,objectid) VALUES (?,?)",
                      {session->order_id, object_id});
            transaction.commit();
        }
    }
    // The session is already closed here, so a relay error goes to the log and the outcome stands.
    // An unbilled end switches the relay off as well.
    try {
        switch_table_relay(object_id, false);
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
    return outcome;
}

QList<hall_tariff> table_tariffs(int object_id, const QDateTime &now)
{
    QSqlQuery query = run_query(con(),
                                "SELECT st.id,st.name,st.interval_default,st.price_default FROM s_tarifs st "
                                "JOIN t_object_tarif ot ON ot.tarifid=st.id WHERE ot.idobject=? AND st.dtstart<=? "
                                "ORDER BY st.dtstart",
                                {object_id, venue_datetime_text(con(), now)});
    QList<hall_tariff> rows;
    while (query.next())
        rows << hall_tariff{query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(),
                            query.value(3).toDouble()};
    return rows;
}

int forecast_tarif_id(int object_id, const QDateTime &now)
{
    if (const std::optional<hall_session> session = table_session(object_id))
        return session->tarif_id;
    // Depends on table_tariffs sorting by start: the first row is the tariff that began earliest.
    const QList<hall_tariff> offered = table_tariffs(object_id, now);
    return offered.isEmpty() ? 0 : offered.first().id;
}

QList<hall_game_order> open_unprinted_orders()
{
    // The left join keeps orders without a client, whose name then reads as empty text.
    QSqlQuery query = run_query(con(),
                                "SELECT d.id,d.idout,c.name,d.barcode FROM d_order d LEFT JOIN s_clients c "
                                "ON c.id=d.clientid WHERE d.changeid=? AND d.printed=0 AND d.closed=0 ORDER BY d.id",
                                {DM_BASE->get_change_id()});
    QList<hall_game_order> rows;
    while (query.next())
        rows << hall_game_order{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                                query.value(3).toString()};
    return rows;
}

QString tarif_was_end_text(int order_id)
{
    QSqlQuery order = run_query(con(), "SELECT idout,note,clientid,objectid FROM d_order WHERE id=?", {order_id});
    // The preset texts for table and client stay when the order names none that can be found. For
    // a missing order the notice still appears, with number and note empty.
    QString number, note, table = QStringLiteral("Нет"), client = QStringLiteral("НЕ ВЫБРАНО");
    if (order.next()) {
        number = order.value(0).toString();
        note = order.value(1).toString();
        QSqlQuery name = run_query(con(), "SELECT name FROM s_objects WHERE id=?", {order.value(3).toInt()});
        if (name.next())
            table = name.value(0).toString();
        name = run_query(con(), "SELECT name FROM s_clients WHERE id=?", {order.value(2).toInt()});
        if (name.next())
            client = name.value(0).toString();
    }
    return "Время вышло!\r\nСчет № " + number + "\r\n Прим: " + note + "\r\n Объект: " + table + "\r\n Клиент: "
           + client;
}

QList<int> pending_finished_orders()
{
    // An order that no longer exists has a NULL printed value, which reads as 0, so it is still
    // listed. An order with two marks is listed twice.
    QSqlQuery query = run_query(con(), "SELECT f.orderid,d.printed FROM t_order_object_tarif_link_finished f "
                                       "LEFT JOIN d_order d ON d.id=f.orderid ORDER BY f.id");
    QList<int> orders;
    while (query.next())
        if (query.value(1).toInt() != 1)
            orders << query.value(0).toInt();
    return orders;
}

void check_posua_lights()
{
    if (use_posua != 1)
        return;
    bool numeric = false;
    // "COM3" becomes 3, and a plain "3" works too. Empty or other text is not a number and ends
    // the check before any command.
    const int port = get_registry_value("posua_port", QString()).remove("COM").toInt(&numeric);
    if (!numeric)
        return;
    try {
        QSqlQuery query = run_query(con(), "SELECT o.pos_port FROM t_order_object_tarif_link l "
                                           "JOIN s_objects o ON o.id=l.object_id ORDER BY l.id");
        while (query.next()) {
            const quint8 channel = quint8(query.value(0).toInt());
            if (!pwr8_command("openPortN", port, 0, false))
                continue;
            // A channel is switched on only when its state reads as false, so lit ones are left
            // alone. The port is opened again before the second command. If opening fails, the
            // loop moves on to the next table.
            if (!pwr8_command("getPWRStateN", port, channel, false) && pwr8_command("openPortN", port, 0, false))
                pwr8_command("setPWRStateN", port, channel, true);
        }
    } catch (const std::exception &error) {
        // An exception ends the whole pass, so the channels not yet reached wait for the next
        // call.
        show_message(error_text(error));
    }
}
