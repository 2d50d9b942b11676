/*
 * Reads which pay types a payment dialog may offer, whether a discount card opens the deposit, and
 * what was already recorded as paid. Each function runs one parameterised SELECT on the main
 * connection. The two list functions share rows_of, which expects the id in the first column and
 * the name in the second.
 */
#include "payment/PayTypeQueries.h"

#include "orders/OrderSettlements.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QVector<pay_type_row> rows_of(QSqlQuery query)
{
    QVector<pay_type_row> rows;
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString()});
    return rows;
}

}

QVector<pay_type_row> payment_pay_types(bool with_deposit)
{
    // A row whose mark_deleted is NULL is left out too, since NULL<>1 is not true in SQL.
    const QString all = "SELECT id,name FROM s_types_of_payment WHERE mark_deleted<>1";
    if (with_deposit)
        return rows_of(run_query(DM_BASE->dbConnect(), all));
    return rows_of(run_query(DM_BASE->dbConnect(), all + " and (id<>?)", {get_cumulative_type_pay()}));
}

QVector<pay_type_row> split_pay_types_of_point(bool with_deposit)
{
    // No condition links the two tables; the test on the point's id limits that side to one row,
    // so a pay type is not repeated.
    const QString head = "SELECT s_types_of_payment.id,s_types_of_payment.name as pay_type_name FROM s_types_of_payment, "
                         "s_automated_point WHERE (s_types_of_payment.mark_deleted<>1) and (s_automated_point.id=?)";
    if (with_deposit)
        return rows_of(run_query(DM_BASE->dbConnect(),
                                 head + " and ((s_types_of_payment.id=?) or (s_types_of_payment.id=?) or "
                                        "s_types_of_payment.id=?)",
                                 {point_id, cash_id, slip_id, get_cumulative_type_pay()}));
    // A point without a deposit type would compare with NULL and list nothing.
    return rows_of(run_query(DM_BASE->dbConnect(),
                             head + " and (s_types_of_payment.id<>COALESCE(s_automated_point.cumulativeTypePay,-1)) "
                                    "and ((s_types_of_payment.id=?) or (s_types_of_payment.id=?))",
                             {point_id, cash_id, slip_id}));
}

bool card_allows_deposit(int discount_id, const QVector<int> &fast_food_interfaces)
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(),
                                "SELECT d.useCumulativeSystemInFastFood, d.useCumulativeSystemInCafe FROM s_discount as d "
                                " WHERE d.id=?",
                                {discount_id});
    if (!query.next())
        return false;
    // The selected columns are read by position: 1 is the cafe flag, 0 the fast-food flag.
    if (current_interface == 3)
        return query.value(1).toInt() == 1;
    // An interface outside the list gets false whatever the card's flag says.
    return fast_food_interfaces.contains(current_interface) && query.value(0).toInt() == 1;
}

double order_prepaid_sum(int order_id)
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(), "SELECT sum FROM t_order_price_type WHERE orderid=?", {order_id});
    // One row is read, not a total, and a NULL sum also gives 0.
    return query.next() ? query.value(0).toDouble() : 0;
}
