/*
 * Loads a saved order from the database and turns it into the texts and sums that the registers
 * print. read_fiscal_order fills a TFiscalOrder once; its methods then read only that copy and
 * need no connection. Header columns go through text for printing and through number for
 * comparing, while each register supplies its own formatting as functions. close_fiscal_check
 * stands apart: it runs a register's close and hands a failure to that register's recovery.
 */
#include "payment/FiscalOrder.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "payment/OrderPrintQueries.h"
#include "platform/report/ReportData.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace {

// The order's creation time as the checks print it: SQLite hands a date-time back as its text.
QString date_time_text(const QVariant &value)
{
    // fromString must match the whole text, so a time without milliseconds fails the first format
    // and is caught by the second. A text that fits neither is passed on as it is.
    if (value.typeId() == QMetaType::QString)
        for (const QString &format : {QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd hh:mm:ss")}) {
            const QDateTime at = QDateTime::fromString(value.toString(), format);
            if (at.isValid())
                return reportValueText(at);
        }
    return reportValueText(value);
}

}

QString TFiscalOrder::text(const QString &column) const
{
    return reportValueText(header.value(column));
}

double TFiscalOrder::number(const QString &column) const
{
    return fiscal_number(header.value(column));
}

double TFiscalOrder::other_sum() const
{
    double sum = 0;
    // Each row is made absolute before adding, so rows of opposite sign do not cancel. With cash
    // type 1 and card type 2, rows of type 1 for 500, type 3 for -200 and type 4 for 300 give 500.
    for (const TFiscalPayment &payment : payments)
        if (payment.type_id != cash_type && payment.type_id != card_type)
            sum += std::fabs(payment.sum);
    return sum;
}

QStringList TFiscalOrder::item_block(int index, const TLineTexts &texts, const QString &dots) const
{
    const QSqlRecord &row = lines[index];
    return FiscalCheckLayout::item_lines(index + 1, reportValueText(row.value("item_name")),
                                         texts.count(row.value("count")), texts.price(row.value("price")),
                                         texts.summa(row.value("summa")), dots);
}

QStringList TFiscalOrder::percent_block(const TColumnText &percent, const TColumnText &amount,
                                        const QString &dots) const
{
    QStringList block;
    // number raises on a percent that is not numeric, so a bad column stops the whole block and is
    // not taken for "no service".
    if (number("service_percent") > 0)
        block << FiscalCheckLayout::percent_lines(QStringLiteral("Обслуживание, "), percent(text("service_percent")),
                                                  amount(text("service_sum")), dots);
    if (number("discount_percent") > 0)
        block << FiscalCheckLayout::percent_lines(QStringLiteral("Скидка, "), percent(text("discount_percent")),
                                                  amount(text("discount_sum")), dots);
    return block;
}

FiscalCheckLayout::TReceiptSums TFiscalOrder::receipt_sums(const TColumnText &amount) const
{
    // The values are matched to the fields of TReceiptSums by position: reordering that struct
    // would swap texts without a compile error. amount runs on the service and discount sums even
    // when their percents are 0.
    return {amount(text("clear_sum")),        number("service_percent") > 0, text("service_percent"),
            amount(text("service_sum")),      number("discount_percent") > 0, text("discount_percent"),
            amount(text("discount_sum")),     amount(text("total_sum"))};
}

TFiscalOrder read_fiscal_order(int order_id, const QSqlDatabase &con)
{
    TFiscalOrder order;
    QSqlQuery header = order_header_print_sql(order_id, con);
    if (!header.next())
        throw std::runtime_error(QString("Счет %1 не найден").arg(order_id).toStdString());
    order.header = header.record();
    QSqlQuery lines = order_lines_print_sql(order_id, con);
    while (lines.next())
        order.lines << lines.record();
    // text and number read order.header, so the header record has to be in place before this
    // point.
    order.head.id_out = order.text("id_out");
    order.head.dt_open = date_time_text(order.header.value("dt_open"));
    order.head.info_string = order.text("info_string");
    QSqlQuery staff = kitchen_header_print_sql(order_id, con);
    if (staff.next()) {
        order.head.staff = true;
        order.head.employee_name = reportValueText(staff.value("employee_name"));
        order.head.client_name = reportValueText(staff.value("client_name"));
    }
    const int type_pay = int(order.number("type_pay"));
    // Types 0 and 1 settle the class at once; payments and the point's types stay at their
    // defaults.
    if (type_pay == 0 || type_pay == 1) {
        order.pay_class = type_pay == 0 ? TPayClass::cash : TPayClass::card;
        return order;
    }
    QSqlQuery paid = run_query(con, "SELECT paymentid FROM d_order WHERE id=?", {order_id});
    // A paymentid other than 0 names a single type, which leaves the class at other. A zero or
    // null one means several types, whose rows are read below.
    if (!paid.next() || paid.value(0).toInt() != 0)
        return order;
    order.pay_class = TPayClass::mixed;
    QSqlQuery point = run_query(con, "SELECT cashid,slipid FROM s_automated_point WHERE id=?", {point_id});
    if (point.next()) {
        order.cash_type = point.value(0).toInt();
        order.card_type = point.value(1).toInt();
    }
    // The left join keeps a payment row whose type has no match in s_types_of_payment; its name is
    // then empty, but its sum still counts.
    QSqlQuery rows = run_query(con,
                               "SELECT t.isgroup,t.pricetypeid,tp.name,t.sum FROM t_order_price_type t "
                               "LEFT JOIN s_types_of_payment tp ON tp.id=t.pricetypeid WHERE t.orderid=? ORDER BY t.id",
                               {order_id});
    while (rows.next())
        order.payments << TFiscalPayment{rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toString(),
                                         rows.value(3).toDouble()};
    return order;
}

double fiscal_number(const QVariant &value)
{
    const QString text = reportValueText(value).trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        throw std::runtime_error(("\"" + text + "\" не является числом").toStdString());
    return number;
}

QString fiscal_text(double value)
{
    // The 'f' format keeps large values out of exponent notation: a million is written 1000000.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString close_fiscal_check(const std::function<int()> &close, const std::function<QString()> &code_text,
                           const QString &code_log, const QString &raised_prefix,
                           const std::function<QString(const QString &failure)> &recover)
{
    QString failure;
    try {
        if (close() == 0)
            return QStringLiteral("ok");
        // code_text runs inside the try as well: if it raises, the failure becomes raised_prefix
        // with that error.
        failure = code_text();
        write_screen_log(code_log + failure);
    } catch (const std::exception &error) {
        failure = raised_prefix + error_text(error);
        write_screen_log(failure);
    }
    // recover is called outside the try, so an error it raises reaches the caller.
    return recover(failure);
}

QString unknown_check_answer(const QString &failure)
{
    return failure + "\r\nПроверьте последний чек на ФР перед повторной оплатой!";
}
