/*
 * Helpers for code that stores and reads back orders: they choose between the regular and the
 * deferred tables, read single values as text, report errors and turn stored discount and service
 * sums into percents. They keep no state of their own; queries use the connection passed in, while
 * the rollback goes through DM_BASE.
 */
#include "orders/OrderStoreSupport.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/U_SALES.h"

#include <cmath>

QString amount_text(double value)
{
    // 15 digits hide binary noise, so 0.1 + 0.2 reads "0.3"; from 1e15 on the text switches to
    // exponent form.
    return QString::number(value, 'g', 15);
}

QString order_header_table(const QString &deferred)
{
    return deferred.isEmpty() ? QStringLiteral("d_order") : QStringLiteral("d_order_temp");
}

QString order_line_table(const QString &deferred)
{
    return deferred.isEmpty() ? QStringLiteral("t_order") : QStringLiteral("t_order_temp");
}

QVariant null_text()
{
    return QVariant(QMetaType(QMetaType::QString));
}

QString first_text(const QSqlDatabase &db, const QString &statement, const QVariantList &values,
                   const QString &fallback)
{
    QSqlQuery query = run_query(db, statement, values);
    // A missing row and a NULL both give the fallback; a stored empty text is returned as it is.
    return query.next() && !query.value(0).isNull() ? query.value(0).toString() : fallback;
}

void report_and_show(const QString &text, const std::exception &error)
{
    const QString message = text + error_text(error);
    write_screen_log(message);
    show_message(message);
}

void roll_back_and_report(const QString &text, const std::exception &error)
{
    // Rolled back first, so the transaction is no longer open while the message is shown.
    DM_BASE->rollback_transaction();
    report_and_show(text, error);
}

QString client_name(const QSqlDatabase &db, int client_id)
{
    return first_text(db, "SELECT name FROM s_clients WHERE id=?", {client_id});
}

namespace {

int stored_percent(const QVariant &part, const QVariant &sum)
{
    const double whole = sum.toDouble();
    if (sum.isNull() || part.isNull() || whole == 0)
        return 0;
    // Rounding twice matters near a half: 12.504 becomes 12.50 and then 12, where rounding it once
    // would give 13.
    const double percent = std::nearbyint(cents(part.toDouble() * 100 / whole));
    return std::isfinite(percent) ? int(percent) : 0;
}

}

void read_back_percents(order_table_struct &line, const QVariant &discount, const QVariant &service,
                        const QVariant &sum)
{
    // The signs cancel on a negative line: -10 of -100 is 10 percent, with its mark set.
    line.discount_percent = stored_percent(discount, sum);
    line.new_discount = line.discount_percent > 0 ? 1 : 0;
    line.service_percent = stored_percent(service, sum);
    line.new_service = line.service_percent > 0 ? 1 : 0;
}
