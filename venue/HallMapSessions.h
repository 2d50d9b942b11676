#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Timed table sessions: a table's running session, its start and extension, and its close into one tariff line of
// the order. Times are the venue's clock; every routine raises a database error unless it says otherwise.

struct hall_session
{
    int id = 0;
    int object_id = 0;
    int order_id = 0;
    int tarif_id = 0;
    QDateTime start;
    QDateTime stop;   // invalid: an open end
};

// Whole minutes between two times, either way round, the part of a minute dropped.
qint64 session_minutes(const QDateTime &from, const QDateTime &to);
// The tariff line's note: "01ч. 45м.", CRLF, then "5.3 16:0 - 5.3 17:45".
QString session_line_note(qint64 minutes, const QDateTime &start, const QDateTime &end);

std::optional<hall_session> table_session(int object_id);
// The sessions whose planned end has passed by more whole minutes than they were planned for.
QList<hall_session> sessions_to_close(const QDateTime &now);

// Starts the table's session for the order now, for that many minutes (0: an open end); false when the table has a
// session already, on this workstation or another.
bool open_session(int object_id, int order_id, int tarif_id, int minutes);
// The planned end of the order's session at the table.
void update_object_link_in_game(int object_id, int order_id, const QDateTime &res_time);

enum class session_closing {
    billed,               // the tariff line is on the order, the time-is-up mark set
    closed_without_line,  // the tariff names no item: nothing to bill, the mark set
    ended_unbilled,       // the order is gone or paid: the session ended without a line (screen log)
    not_running,          // no session, or another closer took it first
    save_failed           // the order could not be saved: the session runs on
};

// Closes the table's session in one transaction: claims its row, adds the tariff line priced from start to end (the
// session's start to now without use_income), sets the time-is-up mark, then switches the relay off.
session_closing close_session(int object_id, bool use_income, const QDateTime &start, const QDateTime &end);

// A tariff allowed at a table.
struct hall_tariff
{
    int id = 0;
    QString name;
    int interval = 0;
    double price = 0;
};
// The tariffs of the table that have started by now, earliest first.
QList<hall_tariff> table_tariffs(int object_id, const QDateTime &now);
// The tariff a session of the table is priced by: its running session's, else the one the tariff picker offers
// first now (0 when it offers none).
int forecast_tarif_id(int object_id, const QDateTime &now);

// An open order of this shift not printed yet, of any employee.
struct hall_game_order
{
    int id = 0;
    QString number;
    QString client_name;
    QString barcode;
};
QList<hall_game_order> open_unprinted_orders();

// The time-is-up notice's text for the order.
QString tarif_was_end_text(int order_id);
// The orders of closed sessions whose bill is not printed yet.
QList<int> pending_finished_orders();

// Switches on the relay channel of every table with a running session whose channel is off; shows its errors.
void check_posua_lights();

// Switches the table's relay channel when the relay is in use; false when the library refused.
bool switch_table_relay(int object_id, bool on);
