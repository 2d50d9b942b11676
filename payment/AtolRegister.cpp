/*
 * Prints sale and return checks, plain receipts and one-position checks on an ATOL fiscal
 * register. An order first passes a status check, is then read from the database, and its pay
 * class decides between a registered check and a receipt of plain text lines. The routines share
 * one driver object that works by properties: price, mode or caption is set first and the next
 * call acts on it, so the order of these lines matters. Driver refusals come back as result codes
 * and are turned into answer texts, while exceptions are caught in the public routines.
 */
#include "payment/AtolRegister.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "payment/FiscalOrder.h"
#include "platform/DeviceDrivers.h"
#include "platform/report/ReportData.h"

#include <QDateTime>

#include <cmath>

using namespace FiscalCheckLayout;

namespace {

const QString status_ok = QStringLiteral("checkFR_OK");

QString cents_text(const QString &text)
{
    return fiscal_text(round_to_cents(fiscal_number(text)));
}

}

QString atol_mode_password()
{
    return get_registry_value("atol_mode_password", QString());
}

QString atol_x_password()
{
    return get_registry_value("atol_x_password", QString());
}

// The sign is dropped, so returns also get a positive price. With elvis_div_sum at "1" the value
// is rounded to a whole number and divided by 100, so 12345 becomes 123.45, and round_sale is
// ignored. Otherwise round_sale 1 turns 150.4 into 150, and other settings round to cents.
double TAtolRegister::amount(double value)
{
    const double absolute = std::fabs(value);
    if (get_registry_value("elvis_div_sum", QString()) == "1")
        return std::nearbyint(absolute) / 100;
    return round_sale == 1 ? std::nearbyint(absolute) : round_to_cents(absolute);
}

// Reads the driver's current result, so it must be called before another driver operation can
// replace the code.
QString TAtolRegister::last_error(const QString &separator) const
{
    return QString::number(drv.ResultCode()) + separator + drv.ResultDescription();
}

void TAtolRegister::print(const QString &line)
{
    drv.setCaption(line);
    drv.PrintString();
}

void TAtolRegister::print_lines(const QStringList &lines)
{
    for (const QString &line : lines)
        print(line);
}

// On success the answer is left untouched, which status() relies on to keep its OK text.
bool TAtolRegister::enter_registration(QString &answer, const QString &separator)
{
    drv.setPassword(atol_mode_password());
    drv.setMode(1);
    if (drv.SetMode() == 0)
        return true;
    // The error text is taken before the device is disabled, since that step may change the
    // driver's result.
    answer = last_error(separator);
    drv.setDeviceEnabled(false);
    return false;
}

QString TAtolRegister::status()
{
    try {
        drv.setDeviceEnabled(true);
    } catch (const std::exception &error) {
        return "Ошибка при подключеннии FR " + error_text(error);
    }
    // Enabling the device is a property setter with no return value, so its outcome is read from
    // ResultCode.
    if (drv.ResultCode() != 0)
        return "Ошибка при подключеннии FR " + drv.ResultDescription();
    QString answer = status_ok;
    try {
        // The answer starts as OK and is overwritten only by a failure. A bad GetStatus skips the
        // open-check test but still reaches the common disable below.
        if (drv.GetStatus() != 0)
            answer = last_error();
        else if (drv.CheckState() != 0) {
            // A check left open would take the next sale's position: it is cancelled first.
            if (!enter_registration(answer, " "))
                return answer;
            if (drv.CancelCheck() != 0) {
                answer = last_error();
                drv.setDeviceEnabled(false);
                return answer;
            }
        }
        drv.setDeviceEnabled(false);
    } catch (const std::exception &error) {
        // Disabling can throw as well; the inner catch keeps that from hiding the first error,
        // which becomes the answer.
        try {
            drv.setDeviceEnabled(false);
        } catch (const std::exception &) {
            // the register is out of reach already; the status says why
        }
        answer = "Ошибка при проверке статуса FR_ATOL " + error_text(error);
        write_screen_log(answer);
    }
    return answer;
}

// Anything but the exact OK text from status() is returned as the answer. The device is disabled
// by then, so both printing branches enable it again.
QString TAtolRegister::print_check(int order_id, const QString &type_, const QSqlDatabase &con)
{
    const QString state = status();
    if (state != status_ok)
        return state;
    TFiscalOrder order;
    try {
        order = read_fiscal_order(order_id, con);
    } catch (const std::exception &error) {
        report_error("FR_ATOL:", error);
        return error_text(error);
    }
    // register_check sets a single closing type for the whole check, so a mixed payment is refused
    // before anything is printed.
    if (order.pay_class == TPayClass::mixed)
        return QStringLiteral("Нельзя оплатить чек смешанным типом оплаты используя ФР АТОЛЛ");
    // This value remains the answer if the chosen branch throws.
    QString answer = QStringLiteral("err");
    try {
        answer = order.pay_class == TPayClass::other ? print_receipt(order) : register_check(order, type_);
    } catch (const std::exception &error) {
        report_error("FR_ATOL:", error);
    }
    // Has its own try so that a failed disable is only logged and the answer of the printing stays
    // as it was.
    try {
        drv.setDeviceEnabled(false);
    } catch (const std::exception &error) {
        report_error("FR_ATOL:", error);
    }
    return answer;
}

// Counts and sums are printed without their sign, so -2 shows as 2, while the price keeps its
// sign.
void TAtolRegister::print_item_lines(const TFiscalOrder &order)
{
    const TLineTexts texts = {
        [](const QVariant &count) { return fiscal_text(round_to_cents(std::fabs(fiscal_number(count)))); },
        [](const QVariant &price) { return fiscal_text(round_to_cents(fiscal_number(price))); },
        [](const QVariant &summa) { return format_number(fiscal_text(std::fabs(fiscal_number(summa)))); }};
    // The try is inside the loop: a row that fails is logged and the following rows are still
    // printed.
    for (int row = 0; row < order.lines.size(); ++row)
        try {
            print_lines(order.item_block(row, texts, atol_dots));
        } catch (const std::exception &error) {
            report_error("FR LIGHT SHTRIH: печать товара ", error);
        }
}

// The register gets the whole order as one position with quantity 1 and the total as its price;
// the separate items are only printed as text.
QString TAtolRegister::register_check(const TFiscalOrder &order, const QString &type_)
{
    QString answer;
    drv.setDeviceEnabled(true);
    if (!enter_registration(answer, ". "))
        return answer;
    print_lines(header_lines(order.head));
    drv.setName(QStringLiteral("Чек"));
    drv.setPrice(amount(order.number("total_sum")));
    drv.setQuantity(1);
    drv.setDepartment(1);
    if (get_registry_value("enbl_atol_nds", QString()) == "1")
        drv.setTaxTypeNumber(get_registry_value("edt_indx_nds", QString()).toInt());
    // Only the exact text "return" makes a return; every other type is registered as a sale.
    if ((type_ == "return" ? drv.Return() : drv.Registration()) != 0) {
        answer = last_error(". ");
        drv.setDeviceEnabled(false);
        return answer;
    }
    if (use_micro_f == 0) {
        print_item_lines(order);
        print_lines(order.percent_block(cents_text, [](const QString &sum) { return format_number(sum); },
                                        atol_dots));
    }
    // Price held the order total for the registration and is now reused for the money received,
    // which Delivery works with. A return keeps the total.
    if (type_ != "return")
        drv.setPrice(amount(order.number("sum_from_client")));
    print(QString());
    // Type 0 is for cash and 1 for the rest; print_check has already turned away the mixed and
    // other classes.
    drv.setTypeClose(order.pay_class == TPayClass::cash ? 0 : 1);
    return close_fiscal_check([this] { return drv.Delivery(); }, [this] { return last_error(". "); },
                              QStringLiteral("Ошибка печати на FR_ATOL: "), QStringLiteral("FR_ATOL:"),
                              [this](const QString &failure) { return recover_close(failure); });
}

// Decides what a failed close really left behind. No connection or an exception gives the unknown
// answer, a closed check counts as success, and a check still open is cancelled where possible and
// the original failure returned.
QString TAtolRegister::recover_close(const QString &failure)
{
    const QString unknown = unknown_check_answer(failure);
    try {
        // The device is switched off and on to renew the connection before its state is asked.
        drv.setDeviceEnabled(false);
        drv.setDeviceEnabled(true);
        if (drv.ResultCode() != 0)
            return unknown;
        if (drv.CheckState() == 0)
            return QStringLiteral("ok");   // the register closed the check: it is registered
        QString refused;
        if (enter_registration(refused, ". ")) {
            drv.CancelCheck();
            drv.PartialCut();
        }
        return failure;
    } catch (const std::exception &error) {
        report_error("FR_ATOL:", error);
        return unknown;
    }
}

// Prints text lines only, without entering mode 1 or registering a sale.
QString TAtolRegister::print_receipt(const TFiscalOrder &order)
{
    try {
        drv.setDeviceEnabled(true);
        const TReceipt receipt = non_fiscal_receipt(reportValueText(QDateTime::currentDateTime()),
                                                    order.receipt_sums([](const QString &sum) {
                                                        // Unlike amount(), this keeps the sign and does not
                                                        // look at elvis_div_sum.
                                                        const double value = fiscal_number(sum);
                                                        return fiscal_text(round_sale == 1 ? std::nearbyint(value)
                                                                                           : round_to_cents(value));
                                                    }),
                                                    false);
        print_lines(receipt.head);
        print_item_lines(order);
        print_lines(receipt.sums);
        // The four empty lines feed the paper so that the total clears the cutter.
        print_lines({receipt.total_line, QString(), QString(), QString(), QString()});
        drv.FullCut();
        write_screen_log("FR_ATOL:" + last_error());
        return QStringLiteral("ok");
    } catch (const std::exception &error) {
        const QString answer = "FR_ATOL:" + error_text(error);
        write_screen_log(answer);
        return answer;
    }
}

// The sum is divided by 100 for Price, so 15000 becomes 150. The result is the driver code read
// after CloseCheck; an exception gives false.
bool TAtolRegister::micro_F(const QString &sname, double sum, int quantity, int typepaycheck)
{
    try {
        drv.setDeviceEnabled(true);
        drv.setMode(1);
        drv.setPassword(atol_mode_password());
        drv.SetMode();
        drv.setPrice(sum / 100);
        drv.setQuantity(quantity);
        drv.setDepartment(1);
        drv.setName(sname);
        drv.Registration();
        drv.setTypeClose(typepaycheck);
        drv.CloseCheck();
        return drv.ResultCode() == 0;
    } catch (const std::exception &error) {
        report_error("Ошибка Печать на микро-Ф ", error);
        return false;
    }
}
