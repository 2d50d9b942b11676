#pragma once

#include "orders/U_SALES.h"

// The payment dialog's payments through the card-terminal and the payment-service library: load, Parser, then
// Payd. Only Payd's success counts: the header's payment_id becomes the card pay type slip_id and the answer is
// true. A failure goes to the screen log and a message that closes by itself; the header is left to the caller.
bool pay_through_smart_pos(order_header_struct &header);
bool pay_through_senim(order_header_struct &header);
