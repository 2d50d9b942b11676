#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class IDrvFR;
struct TFiscalOrder;

// The Shtrih-M fiscal register's routines on its driver. The caller holds the register for the whole routine; what
// must be shown to the user is collected in messages, to be shown once the register is free.
class TShtrihRegister
{
public:
    TShtrihRegister(IDrvFR &driver, QStringList &messages) : drv(driver), messages(messages) {}

    // "checkFR_OK" when the register can take a check, otherwise a text for the user (possibly empty).
    QString status();
    // Registers the saved order ("sale" or "return") read on the connection: "ok" or an error text.
    QString print_check(int order_id, const QString &type_, const QSqlDatabase &con);
    // The X report (the shift stays open) and the Z report (the shift closed): "ok" or an error text.
    QString x_report();
    QString z_report();

private:
    // The code and description of the last call, joined by the separator.
    QString last_error(const QString &separator = " ") const;
    void print(const QString &line);
    void print_lines(const QStringList &lines);
    // The order's lines, a failing one reported and passed over.
    void print_item_lines(const TFiscalOrder &order);
    QString register_check(const TFiscalOrder &order, const QString &type_);
    // After a failed close: the register asked whether the check stayed open; the answer the close leaves.
    QString recover_close(const QString &failure);
    QString print_receipt(const TFiscalOrder &order);

    IDrvFR &drv;
    QStringList &messages;
};
