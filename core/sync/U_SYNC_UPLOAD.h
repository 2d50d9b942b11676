#pragma once

#include <QSqlDatabase>

// The document upload of a synchronisation run, on the calling thread's connections to the database and to the
// journal: shifts, paid orders, suspicious actions, open orders, journal rows and time-tracking events without a
// cloud id go to the back office in this order, and each keeps the cloud id it is answered. A document whose answer
// is not its id stays unsent and goes again with the next run; the fourth failed internet check ends the upload.
//
// Compare-and-set on d_order.save_count: every write of an order that empties its cloud id (a save, an update, the
// printed mark, the payment, the reload) also raises save_count, and the upload stores an order's cloud id only
// where save_count is still the value it read with the order. An order saved again while it was on its way keeps
// its "unsent" mark and goes again with the next run. A shift is stored the same way on its closed mark.
void upload_documents(const QSqlDatabase &connect, const QSqlDatabase &connect_logs);
