#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One line of an order as the waiter's list shows it.
struct waiter_order_line
{
    double quantity = 0;
    QString item_name;
    QVariant coocked;   // the kitchen stage, NULL for a line the kitchen has not seen
    int printerid = 0;
};

// One open order of the waiter's list.
struct waiter_order_row
{
    int id = 0;
    QString visible_id;
    QString status;
    QString table_name;
    QString total_sum;
    QString client_name;
    QString emp_name;
    QString item_name;
};

// The kitchen mark of a line: ready once finished or given out, not ready while a kitchen still has it, none for a
// line no kitchen prepares.
QString waiter_kitchen_mark(const QVariant &coocked, int printerid);
// The items cell: each line as the whole quantity, " x " and its escaped name; with marks each also gets its
// kitchen mark and the lines are joined by "<BR>", without by "<br>".
QString waiter_items_text(const QList<waiter_order_line> &lines, bool marks);

// The open orders of the employee in the shift, newest first; full adds the item lines (top-level lines only).
// Raises on a database error.
QList<waiter_order_row> waiter_open_orders(int shift_id, int employee_id, bool full, bool marks);
