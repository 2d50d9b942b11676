#pragma once

#include "payment/CashOrders.h"

// The cashier screen's payment of a printed order from its list row: the employee question, the payment dialog,
// then one transaction of the payment, the sum check, the back office's certificates and deposit and the fiscal
// check, committed only when all of them succeeded; then the paid order's display, table link and receipt. An
// order this payment unlocked for the loyalty step is locked again on every path without a payment. The row must
// not be one the list reads again meanwhile. True when paid.
bool pay_listed_order(const cash_order_row &row);
