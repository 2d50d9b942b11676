#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

// The order print queries that the documents, the kitchen tickets and the fiscal routines read, each run for one
// order on the caller's connection in that connection's dialect. Money columns follow round_sale and format_sale
// (rounded halves go away from zero on both kinds); grouped columns come from the group's first line, so the
// statements also run under ONLY_FULL_GROUP_BY. Failures raise ESqlFailure.

// One row (none for an unknown order): the order's header with its client, table, employee, point and pay names.
QSqlQuery order_header_print_sql(int order_id, const QSqlDatabase &con);
// One row per group of top-level lines (same item, note and price; a line with parts stands alone), in line order.
QSqlQuery order_lines_print_sql(int order_id, const QSqlDatabase &con);
// One row while the order has a line not yet printed on a kitchen ticket, none otherwise.
QSqlQuery kitchen_header_print_sql(int order_id, const QSqlDatabase &con);

// The kitchen printers (prn_id, prnsys_name, prn_name) reached through the subdivisions of the order's lines not yet
// printed on a kitchen ticket, combo lines left out, by printer id.
QSqlQuery kitchen_printers_print_sql(int order_id, const QSqlDatabase &con);
// The order's unprinted lines of that kitchen printer, combos left out, grouped by item, parent line and note: new
// lines (quantity above 0) for a kitchen ticket, refused lines (below 0) for a refusal ticket.
QSqlQuery kitchen_lines_print_sql(int order_id, int printer_id, const QSqlDatabase &con);
QSqlQuery refusal_lines_print_sql(int order_id, int printer_id, const QSqlDatabase &con);
