#pragma once

#include "payment/FiscalCheckLayout.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>

// How a saved order was paid, as the fiscal registers tell it apart: the point's cash type, its card type, several
// types, or one type that is neither.
enum class TPayClass { cash, card, mixed, other };

// One payment row of an order paid by several types.
struct TFiscalPayment
{
    int isgroup = -1;   // 0 cash, 1 card, -1 other
    int type_id = 0;
    QString name;
    double sum = 0;
};

// How a register writes the count, price and sum of an order line.
struct TLineTexts
{
    std::function<QString(const QVariant &)> count;
    std::function<QString(const QVariant &)> price;
    std::function<QString(const QVariant &)> summa;
};

// How a register writes a percent or an amount column of the order header.
using TColumnText = std::function<QString(const QString &column_text)>;

// What the fiscal routines read of a saved order, through the order print queries.
struct TFiscalOrder
{
    QSqlRecord header;         // of the order header query
    QList<QSqlRecord> lines;   // of the order lines query
    FiscalCheckLayout::THeader head;
    TPayClass pay_class = TPayClass::other;
    QList<TFiscalPayment> payments;   // of a mixed payment, by row
    int cash_type = 0;                // the point's cashid and slipid, for a mixed payment
    int card_type = 0;

    QString text(const QString &column) const;
    double number(const QString &column) const;
    // The sum of the payment rows (absolute) of the types that are neither the point's cash nor card type.
    double other_sum() const;

    // The lines of the order line at that index (from 0); raises what a text conversion raises.
    QStringList item_block(int index, const TLineTexts &texts, const QString &dots) const;
    // The service line and the discount line of the order, each when its percent is above 0.
    QStringList percent_block(const TColumnText &percent, const TColumnText &amount, const QString &dots) const;
    // The sums of the non-fiscal receipt, each amount column written by amount.
    FiscalCheckLayout::TReceiptSums receipt_sums(const TColumnText &amount) const;
};

// Reads the order on the connection; raises when a query fails or the order has no header row.
TFiscalOrder read_fiscal_order(int order_id, const QSqlDatabase &con);

// A column's number; raises on a text that is not one.
double fiscal_number(const QVariant &value);
// A number as the default format writes it: 2, 1.5, 0.333.
QString fiscal_text(double value);

// How a register's close of a check ends: "ok" when close answers 0. Otherwise the failure (the code's text, or
// raised_prefix + the error raised) goes to the screen log, after code_log for a code, and recover, which asks the
// register what became of the check, gives the answer.
QString close_fiscal_check(const std::function<int()> &close, const std::function<QString()> &code_text,
                           const QString &code_log, const QString &raised_prefix,
                           const std::function<QString(const QString &failure)> &recover);
// The answer when the register cannot tell whether the check it failed to close was registered.
QString unknown_check_answer(const QString &failure);
