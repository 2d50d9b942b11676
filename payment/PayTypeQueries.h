#pragma once

#include <QString>
#include <QVector>

// What the payment dialogs read of the point's pay types and of the client's discount card, on the main
// connection; a database error raises to the caller.

// One pay type as the dialogs list it.
struct pay_type_row
{
    int id = 0;
    QString name;
};

// The pay types not marked deleted, in the database's order; without with_deposit the point's deposit pay type is
// left out.
QVector<pay_type_row> payment_pay_types(bool with_deposit);

// The split payment's pay types: the point's cash and card types, and its deposit type when with_deposit.
QVector<pay_type_row> split_pay_types_of_point(bool with_deposit);

// Whether the discount card lets the client pay from the deposit at the current interface: the cafe flag at the
// waiter's interface 3, the fast-food flag at one of fast_food_interfaces.
bool card_allows_deposit(int discount_id, const QVector<int> &fast_food_interfaces);

// The sum of the order's first recorded payment share (t_order_price_type), 0 when it has none.
double order_prepaid_sum(int order_id);
