#pragma once

#include <QSqlDatabase>
#include <QString>

class IFprnM45;
struct TFiscalOrder;

// The ATOL fiscal register's routines on a driver object. The caller holds the register for the whole routine.
class TAtolRegister
{
public:
    explicit TAtolRegister(IFprnM45 &driver) : drv(driver) {}

    // "checkFR_OK" when the register answers; an open check is cancelled first. Otherwise why not.
    QString status();
    // Registers the saved order ("sale" or "return") read on the connection: "ok" or an error text.
    QString print_check(int order_id, const QString &type_, const QSqlDatabase &con);
    // A one-position check of a micro-F register (sum in cents): true when the register answers code 0.
    bool micro_F(const QString &sname, double sum, int quantity, int typepaycheck);
    // The Z report (z true; the shift closed) or the X report: "ok" or an error text.
    QString fiscal_report(bool z);

    // The value of an amount for Price, by round_sale and elvis_div_sum.
    static double amount(double value);

private:
    QString last_error(const QString &separator = " ") const;
    void print(const QString &line);
    void print_lines(const QStringList &lines);
    // Mode 1 with the mode password: false, the register let go, with the answer set when it refuses.
    bool enter_registration(QString &answer, const QString &separator);
    void print_item_lines(const TFiscalOrder &order);
    QString register_check(const TFiscalOrder &order, const QString &type_);
    // After a failed close: the register asked whether the check stayed open; the answer the close leaves.
    QString recover_close(const QString &failure);
    QString print_receipt(const TFiscalOrder &order);

    IFprnM45 &drv;
};

// The password of mode 1 of the ATOL registers (a protected workstation setting, empty by default).
QString atol_mode_password();
// The password of the X report's mode 2 (a protected workstation setting, empty by default).
QString atol_x_password();
