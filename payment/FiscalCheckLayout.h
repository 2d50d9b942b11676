#pragma once

#include <QString>
#include <QStringList>

// The lines of a check that the fiscal registers share, as pure functions of texts already formatted for the device:
// each register prints every line as one line of its own.
namespace FiscalCheckLayout {

constexpr int line_width = 32;
// The fillers of the two-sided lines: Shtrih-M and the COM-port register, ATOL.
inline const QString shtrih_dots = QString(27, '.');
inline const QString atol_dots = QString(12, '.');

// The text in pieces of 32 characters; nothing for an empty text.
QStringList wrapped_text(const QString &text);
// left + filler + right, the filler being as many of the dots as fit 32 characters (none when they do not).
QString two_sided_line(const QString &left, const QString &right, const QString &dots);

// "СФОРМИРОВАНО KUMBREX", the check's number and date, the point's text; with a staff row the employee and client.
struct THeader
{
    QString id_out;
    QString dt_open;
    QString info_string;
    bool staff = false;   // the kitchen header query yielded a row
    QString employee_name;
    QString client_name;
};
QStringList header_lines(const THeader &header);

// The n-th line of the order (n from 1): its wrapped name, then count + " x " + price against its sum.
QStringList item_lines(int n, const QString &item_name, const QString &count, const QString &price,
                       const QString &summa, const QString &dots);
// A service or discount of the order as a line of its own: the wrapped label + percent + "%", then "1 x " + amount
// against the amount.
QStringList percent_lines(const QString &label, const QString &percent, const QString &amount, const QString &dots);

// The non-fiscal receipt of an order paid by a type that is neither cash nor card: the lines before the total
// line, and the total line, which a register may print wider.
struct TReceiptSums
{
    QString clear_sum;
    bool service = false;   // service_percent above 0
    QString service_percent;
    QString service_sum;
    bool discount = false;   // discount_percent above 0
    QString discount_percent;
    QString discount_sum;
    QString total_sum;
};
struct TReceipt
{
    QStringList head;   // up to the item lines
    QStringList sums;   // after them, up to the total line
    QString total_line;
};
TReceipt non_fiscal_receipt(const QString &now, const TReceiptSums &sums, bool empty_line_before_sums);

}
