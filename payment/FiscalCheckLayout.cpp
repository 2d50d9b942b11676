/*
 * Builds the text lines of a check as lists of strings, touching no device and keeping no state.
 * Item and percent blocks share one shape: a name or label cut by wrapped_text, then one line from
 * two_sided_line that sets a calculation against its sum. Header and receipt lines are not wrapped
 * here.
 */
#include "payment/FiscalCheckLayout.h"

namespace FiscalCheckLayout {

QStringList wrapped_text(const QString &text)
{
    QStringList pieces;
    // A text of 70 characters gives pieces of 32, 32 and 6; the cut ignores word boundaries.
    for (qsizetype at = 0; at < text.size(); at += line_width)
        pieces << text.mid(at, line_width);
    return pieces;
}

QString two_sided_line(const QString &left, const QString &right, const QString &dots)
{
    // "2 x 500" against "1000" leaves 32 - 7 - 4 = 21: shtrih_dots fills all of it, atol_dots
    // gives its 12 and the line ends at 23.
    const qsizetype count = line_width - left.size() - right.size();
    // The test on count matters: QString::left returns the whole string for a negative length.
    return left + (count > 0 ? dots.left(count) : QString()) + right;
}

QStringList header_lines(const THeader &header)
{
    QStringList lines = {QStringLiteral("СФОРМИРОВАНО KUMBREX"), "Чек №" + header.id_out + " " + header.dt_open,
                         header.info_string};
    if (header.staff)
        lines << QStringLiteral("Сотрудник: ") << " " + header.employee_name << QStringLiteral("Клиент: ")
              << " " + header.client_name;
    return lines;
}

QStringList item_lines(int n, const QString &item_name, const QString &count, const QString &price,
                       const QString &summa, const QString &dots)
{
    // The number and its bracket count towards the width of the first piece.
    return wrapped_text(QString::number(n) + ") " + item_name) << two_sided_line(count + " x " + price, summa, dots);
}

QStringList percent_lines(const QString &label, const QString &percent, const QString &amount, const QString &dots)
{
    return wrapped_text(label + percent + "%") << two_sided_line("1 x " + amount, amount, dots);
}

TReceipt non_fiscal_receipt(const QString &now, const TReceiptSums &sums, bool empty_line_before_sums)
{
    const QString rule = QStringLiteral("--------------");
    TReceipt receipt;
    receipt.head = {"Дата: " + now, rule, QStringLiteral("Товар"), QStringLiteral("Цена*Кол-во=Сумма"), rule};
    if (empty_line_before_sums)
        receipt.sums << QString();
    receipt.sums << "ВСЕГО: " + sums.clear_sum;
    if (sums.service)
        receipt.sums << "Обслуживание: " + sums.service_percent + "%:" + sums.service_sum;
    if (sums.discount)
        receipt.sums << "Скидка: " + sums.discount_percent + "%:" + sums.discount_sum;
    receipt.total_line = "ИТОГ: " + sums.total_sum;
    return receipt;
}

}
