/*
 * Reads the point's database through DM_BASE and posts money documents and client deposits through
 * DM_HTTP, handing the back office's reply on unparsed. Queries for a single number share one
 * helper, and a money document is first built as JSON and then sent as one field of the post. The
 * three slots start empty and are assigned by other units, so whoever calls one has to test it
 * first.
 */
#include "payment/TillMoney.h"

#include "core/base/JsonTextObject.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "orders/U_WORK_BASE.h"

#include <QSqlQuery>
#include <QVariant>

std::function<bool(const QString &, int)> FR_money_slot;
std::function<bool(int &, QString &)> select_till_client_slot;
std::function<int()> pick_client_id_slot;

namespace {

constexpr int post_time_out = 10000;

// Takes the first column of the first row. No row, NULL and text that is not a number all give 0,
// so a caller cannot tell a missing setting from a stored 0.
int first_number(const QString &statement, const QVariantList &values)
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(), statement, values);
    return query.next() ? query.value(0).toInt() : 0;
}

}

till_operation &last_till_operation()
{
    // Created on the first call and kept until the program ends. The caller gets the object itself
    // and records a new operation by assigning through the reference.
    static till_operation last;
    return last;
}

QList<std::pair<int, QString>> read_inout_articles()
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(), "SELECT id,name FROM s_type_inout ORDER BY id");
    QList<std::pair<int, QString>> articles;
    while (query.next())
        articles.append({query.value(0).toInt(), query.value(1).toString()});
    return articles;
}

int read_point_organisation()
{
    return first_number("SELECT ap.organisation FROM s_automated_point AS ap WHERE ap.id=?", {point_id});
}

int read_workplace_cash_id()
{
    return first_number("SELECT cashid FROM t_workplace WHERE workplaceid=?", {workplace_id});
}

QString cash_document_value(const till_operation &operation, const QString &note, int type_inout)
{
    // The amount is written with up to 15 significant digits, which drops binary rounding noise:
    // 0.1 + 0.2 goes out as "0.3", and 1500.0 as "1500".
    return TJsonTextObject()
        .add("employee_id", QString::number(operation.employee_id))
        .add("organization_id", QString::number(operation.organisation_id))
        .add("clientid", QString::number(operation.client_id))
        .add("cash_id", QString::number(operation.cash_id))
        .add("amount", QString::number(operation.amount, 'g', 15))
        .add("note", note)
        .add("type_inout", QString::number(type_inout))
        .text();
}

QString post_cash_document(const QString &type_d, const till_operation &operation, const QString &note,
                           int type_inout)
{
    return DM_HTTP->postQuery("/front/php_local/work_with_cash.php",
                              {"doc_type=" + type_d, "value=" + cash_document_value(operation, note, type_inout)},
                              post_time_out);
}

bool client_has_discount_card(int client_id)
{
    // Only the presence of a row counts; the value of discountid is not looked at.
    return run_query(DM_BASE->dbConnect(), "SELECT discountid FROM t_discount_clients WHERE clientid=?", {client_id})
        .next();
}

QString client_name_or_none(int client_id)
{
    return DM_WORK_BASE->get_value_by_id("name", "s_clients", QString::number(client_id), "НЕ ВЫБРАНО",
                                         DM_BASE->dbConnect());
}

QString post_client_deposit(int client_id, const QString &value)
{
    // Employee and workplace come from the session at the moment of the call, whereas a cash
    // document carries the ids stored in its operation.
    return DM_HTTP->postQuery("/front/php_local/add_client_deposit.php",
                              {"employee_id=" + QString::number(current_emp_id),
                               "client_id=" + QString::number(client_id), "value=" + value,
                               "wpid=" + QString::number(workplace_id)},
                              post_time_out);
}
