#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "orders/U_SALES.h"

#include <optional>

// What the order operations dialogs ask of the point's database, on the main connection.

// One row of the stop list with its item's name.
struct stop_list_row
{
    int id = 0;
    int menu_item_id = 0;
    QString name;
};

// Every row of d_stop_list (not filtered by point), oldest first; raises on a database error.
QList<stop_list_row> read_stop_list();
// True when the item is on the stop list; raises on a database error.
bool is_in_stop_list(int item_id);
// Puts the item on the stop list for the current employee and point; raises on a database error.
void add_stop_list_row(int item_id);
// Takes the row off the stop list; raises on a database error.
void delete_stop_list_row(int id);

// Marks every order of that number closed on that day for sending again: its back-office id emptied and its upload
// count raised, in one transaction. The number of orders marked; raises on a database error (nothing then changed).
int reload_closed_orders(const QDate &day, const QString &number);

// The fields of an order that the order operations menu decides by.
struct order_options_row
{
    int order_id = 0;
    QString visible_id;
    int printed = 0;
    int closed = 0;
    int employee_id = 0;   // 0 for an order without an employee
    double total_sum = 0;
};

// The saved order's row as it is now; none when there is no such order. Raises on a database error.
std::optional<order_options_row> read_order_options_row(int order_id);
// Gives the order another employee and marks it for the next upload, in one transaction; raises on an error.
void set_order_employee(int order_id, int employee_id);
// Takes the printed mark off the order, records the unlock as a suspicious action and marks the order for the next
// upload, in one transaction; raises on an error (nothing then changed).
void unlock_order(const order_options_row &order);

// Splits the saved order: the right lines come off the left order as negative lines and make a new order of the
// right header, linked to its table on the hall map when the point uses one, in one transaction. The new order's
// id; 0 when refused or failed (shown, everything rolled back, the right lines as they were).
int split_order(const order_header_struct &left, const order_header_struct &right, order_table_type &right_lines);

// An open order as the move dialog lists it.
struct move_order_row
{
    int order_id = 0;
    QString visible_id;
    int printed = 0;
    int closed = 0;
    QString table_name;   // "Не выбран" without a table
    double total_sum = 0;
    QString emp_name;
    QString client_name;
};

// The orders of the current shift that are not closed, except the source, newest first; raises on an error.
QList<move_order_row> read_move_targets(int source_id);
// The source order's row; none when there is no such order. Raises on a database error.
std::optional<move_order_row> read_move_order(int order_id);
// The order's top-level lines as the move dialog shows them: the stored rows of one item, price and note summed,
// in the order of their first row; pos_id is that first row's id. Raises on a database error.
order_table_type read_shown_lines(int order_id);

// Moves a quantity of the shown source line to the target in one transaction: the target gets the line (printed
// 1, never on a kitchen ticket again), the source the same negative (printed -1), each under its own discount and
// service. False when refused or failed (shown, both rolled back).
bool move_items(const order_header_struct &target, const order_header_struct &source, const order_table_struct &row,
                double quantity);

// Saves and pays the refund order of the source order, registers its fiscal "return" and writes the manager's
// message (order_time: when the source order was made), in one transaction committed only after the fiscal "ok".
// The refund order's id; 0 when refused or failed (shown, everything rolled back).
int save_refund(const order_header_struct &header, const order_table_type &lines, int source_id,
                const QString &order_time);
