#pragma once

#include "orders/U_SALES.h"

#include <QString>
#include <QStringList>

// The back office's side of a payment: gift certificates sold or used by the order, and the client's deposit written
// off. Both run inside the caller's payment transaction on the main connection; what the back office accepted stays
// accepted when that transaction later rolls back, so each accepted step is added to settled (when given) for the
// caller to report.

// The order's creation time as the back office keys its settlements: "YYYY-MM-DD HH:MM:SS", empty without the order.
// Raises on a database error.
QString order_creation_text(int order_id);

// Reports the certificates the lines sold (never failing the result) and the one the header uses: false only when
// that use was not accepted, with the reason shown.
bool update_t_certificates(const order_header_struct &header, const order_table_type &lines, int order_id,
                           QStringList *settled = nullptr);

// Writes the order's deposit share off the client's deposit at the back office: false when one was needed and
// failed (shown). Raises on a database error.
bool update_d_balance(const order_header_struct &header, QStringList *settled = nullptr);

// Signs in to the back office when the payment will need it (a certificate sold or used, a deposit share), before
// the caller's transaction begins: a first full sign-in writes the workstation's tables, and on MySQL creating one
// would commit an open transaction, so the sign-ins inside it only check the session.
void sign_in_before_settlements(const order_header_struct &header, const order_table_type &lines);

// The point's pay type that pays from the client's deposit, -1 when the point has none; raises on a database error.
int get_cumulative_type_pay();
bool is_cumulative_type_pay(int pay_type_id);
