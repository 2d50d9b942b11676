#pragma once

#include <QSqlDatabase>

// Refreshes the stock remains cache temp_remains from the back office's report of the point's warehouse, from the
// position the last load reached, on the caller's connection: known items get their new quantity, new ones are
// inserted 30 to a statement. Errors go to the screen log; a failed load keeps the old position for the next one.
void update_remains(const QSqlDatabase &connect);

// Deletes the uploaded orders of the point's closed shifts, except its latest shift, each with its lines and payment
// shares in one transaction, when the point is set up for it (point_delete_orders and s_automated_point agree).
// With old_only only the shifts closed before the same day of the previous month. Errors go to the screen log.
void delete_synced_orders(const QSqlDatabase &connect, bool old_only);
