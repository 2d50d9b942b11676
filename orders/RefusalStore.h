#pragma once

#include "orders/U_SALES.h"

// What a refusal of saved lines reads and writes in the order store, on the main connection.

// The parts of the saved combo line (t_order rows whose parentid is line_id) as parts of its refusal: each with
// its item, subdivision, saved price, note and unit and the count given. Raises on a database error.
complex_array_type refused_combo_parts(int line_id, double count);

// In one transaction: the saved order's header (recalculated by the caller over its stored lines), the refusal
// lines added to it, then the order's sum check. The order's id once committed; 0 when the store, the check or the
// commit failed, everything rolled back and the reason shown.
int store_refusal(const order_header_struct &header, const order_table_type &refusal);
