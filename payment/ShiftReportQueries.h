#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

// The statements of the shift reports, each for one shift on the caller's connection in that connection's dialect.
// The shift id is bound; grouped columns other than the keys come through MIN() so that the statements also run
// under ONLY_FULL_GROUP_BY; rounded amounts go halves away from zero on both kinds and come back as numbers.
// Failures raise ESqlFailure.

// One row: dtopen, dtclosed, closed of the shift; none for an unknown shift.
QSqlQuery shift_period_sql(int change_id, const QSqlDatabase &con);

// One value each: the guests of the shift's orders (0 without orders), its order rows, its top lines ordered (a
// line with quantity above 0 counts once), and the refused quantity and sum of its ordinary orders (negative, 0
// without refusals), as refused_count and refused_sum.
QSqlQuery shift_guests_sql(int change_id, const QSqlDatabase &con);
QSqlQuery shift_bills_sql(int change_id, const QSqlDatabase &con);
QSqlQuery shift_ordered_lines_sql(int change_id, const QSqlDatabase &con);
QSqlQuery shift_refusals_sql(int change_id, const QSqlDatabase &con);

// The total report's data sets: money by pay type and sign (group_field, typepayname, summa), by employee
// (waitername, billcount, summa, handsum), by kitchen subdivision (category, quantity, avgsum, servicesum) and by
// client (clientname, billcount, poscount, summa, summa2).
QSqlQuery shift_payments_sql(int change_id, const QSqlDatabase &con);
QSqlQuery shift_employees_sql(int change_id, const QSqlDatabase &con);
QSqlQuery shift_divisions_sql(int change_id, const QSqlDatabase &con);
QSqlQuery shift_clients_sql(int change_id, const QSqlDatabase &con);

// The sales act of the shift's top lines by item, price and unit (group_field, itemid, name, quantity, price,
// avgsum), grouped under "Без группировки" (by_division false) or each line's kitchen subdivision; extended
// adds discountsum, servicesum, plan_price, plan_sum and profit.
QSqlQuery shift_act_sql(int change_id, bool by_division, bool extended, const QSqlDatabase &con);
// The top lines of the shift's return documents by item and sale sum, with the act's extended columns.
QSqlQuery shift_returns_sql(int change_id, const QSqlDatabase &con);
// The refused lines of the shift's ordinary orders by item and price (idout, dt, name, count, price, sum).
QSqlQuery shift_refuses_sql(int change_id, const QSqlDatabase &con);
// One row per employee with orders in the shift: waitername, the three percents, sumserviceorder, sumitemorder,
// consumption and sumsalary.
QSqlQuery shift_salon_sql(int change_id, const QSqlDatabase &con);
// One row of the employee's shift earnings by the salon report's rule: goods, services, costs and earned (services
// + goods), each NULL when the employee has no such lines.
QSqlQuery salon_earnings_sql(int change_id, int employee_id, const QSqlDatabase &con);
