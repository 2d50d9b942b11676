#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

// What the cashier screen reads and writes of the shift's orders, on the main connection.

// One order of the cashier screen's list.
struct cash_order_row
{
    int order_id = 0;
    QString visible_id;
    int printed = 0;
    int closed = 0;
    int employee_id = 0;   // 0 for an order without an employee
    int client_id = 0;
    int discount_id = 0;
    double sumfromclient = 0;
    double total_sum = 0;
    QString total_text;    // the total as the list shows it
    QString status;
    QString pay_name;
    QString table_name;
    QString emp_name;
    QString client_name;
};

// The list filters of the cashier screen.
enum cash_filter { cash_filter_paid = -1, cash_filter_unpaid = 0, cash_filter_all = 1 };

// The orders of shift change_id under the filter, newest first; raises on a database error.
QList<cash_order_row> read_cash_orders(int change_id, int filter);

// The total as the list shows it: on MySQL with format_sale 1 two decimals only when it has cents, else as stored.
QString cash_total_text(double total_sum);

// The row as the pre-payment of the order store reads it (order_id, printed, closed, sumfromclient).
QSqlRecord cash_order_record(const cash_order_row &order);

// Takes the printed mark off the order (unlock) or puts it back, journaled for the current employee, in one
// transaction; an unlock also records the suspicious action. Raises on an error (nothing then changed).
void write_order_lock(const cash_order_row &order, bool unlock);

// Gives the order an employee; raises on a database error.
void write_order_employee(int order_id, int employee_id);

// The note of the shift and its rewrite; raise on a database error.
QString read_change_note(int change_id);
void write_change_note(int change_id, const QString &note);
