#pragma once

#include <QSqlDatabase>

// Refreshes the stock remains cache temp_remains from the back office's report of a warehouse (the point's own when
// none is given), on the caller's connection: known items get their new quantity, new ones are inserted 30 to a
// statement. The point's own warehouse goes on from the position its last load reached, another one is asked from the
// start and leaves that position alone. An "empty" answer or a load written whole sets the option temp_remains to
// the time. Errors go to the screen log; a failed load keeps the old position for the next one.
void update_remains(const QSqlDatabase &connect, int warehouse_id = -1);

// Deletes the uploaded orders of the point's closed shifts, except its latest shift, each with its lines and payment
// shares in one transaction, when the point is set up for it (point_delete_orders and s_automated_point agree).
// With old_only only the shifts closed before the same day of the previous month. Errors go to the screen log.
void delete_synced_orders(const QSqlDatabase &connect, bool old_only);
