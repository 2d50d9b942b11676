#pragma once

#include "venue/VenueClock.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

// A date-time as the connection's kind takes it bound, and a stored one as read back (SQLite answers a text).
QString venue_datetime_text(const QSqlDatabase &con, const QDateTime &dt);
QDateTime venue_stored_datetime(const QVariant &value);

// The links of open orders to their tables on the hall map. Mode 1 links the order to the table (a stored pair
// stays one row), 0 removes that pair, -1 removes every link of the table. False when the statement failed (the
// error goes to the screen log); other modes change nothing.
bool set_object_order_link(int object_id, int order_id, int mode);
// The table has an order linked; raises a database error.
bool object_has_orders(int object_id);
// Deletes the links of the whole hall (a shift was closed); raises a database error.
void clear_object_links();
// Today's booking of the table at this point that has not ended yet; raises a database error.
bool object_is_booked(int object_id);

// The running timed session of a table; each raises a database error.
bool object_in_game(int object_id);
int get_object_tarif_id(int object_id);     // 0 without a session
int get_orderid_in_game(int object_id);     // 0 without a session
bool order_in_game(int order_id);

// Deletes the order's time-is-up marks, raising a database error.
void delete_session_finished_flag(int order_id);
// The same, showing its error to the user.
void clear_session_finished_flag(int order_id);
