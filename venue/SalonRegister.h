#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The data of the salon receipt registration: the claims of orders by specialists and their shift's earnings.
// Failures raise ESqlFailure.

enum class salon_claim_result { claimed, not_found, mine, other };

// Gives the order of that barcode to the employee unless it already has one; one update, so that of two
// specialists scanning one receipt at once only one gets it.
salon_claim_result claim_salon_order(const QSqlDatabase &con, const QString &barcode, int emp_id);

struct salon_order_row
{
    int order_id = 0;
    QVariant num, summa, creationdt, dtclose, totalsum;
};

struct salon_line_row
{
    QString item_name, salesum, parent_name, percent, type_;
};

struct salon_percents
{
    QVariant item_percent, service_percent;
};

struct salon_totals
{
    QString goods, services, costs, earned;
};

// The shift's orders of the employee, newest registration first.
QList<salon_order_row> salon_orders(const QSqlDatabase &con, int change_id, int emp_id);
// Every line of the order; a part line shows the sum and name of the line it belongs to.
QList<salon_line_row> salon_order_items(const QSqlDatabase &con, int order_id, int emp_id);
salon_percents salon_employee_percents(const QSqlDatabase &con, int emp_id);
// The employee's earnings of the shift as the salon report counts them; empty texts where there are no lines.
salon_totals salon_shift_totals(const QSqlDatabase &con, int change_id, int emp_id);
