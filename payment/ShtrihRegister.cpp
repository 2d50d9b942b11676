/*
 * Drives the fiscal register through its driver: checks its state, registers a saved order as a
 * fiscal check or prints a plain receipt, and recovers when closing a check fails. Printing an
 * order starts with the status check, which connects and disconnects by itself; the order is then
 * read, and its pay class chooses between the fiscal check and the receipt, each of which connects
 * again. The driver object holds the state: values are set as properties, then a call uses them,
 * and result codes describe the latest call. Failures come back as answer texts, while side notes
 * gather in messages.
 */
#include "payment/ShtrihRegister.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "payment/FiscalOrder.h"
#include "platform/DeviceDrivers.h"
#include "platform/report/ReportData.h"

#include <QDateTime>

#include <cmath>

using namespace FiscalCheckLayout;

namespace {

const QString status_ok = QStringLiteral("checkFR_OK");
const QString try_again = QStringLiteral("Повторите попытку.");
constexpr int check_open_mode = 8;

// Amounts go to the register whole, halves to even.
double whole(double amount)
{
    // The sign is dropped as well: -150.5 goes as 150. Whether it is a sale or a return is told by
    // the driver call, not by the amount.
    return std::nearbyint(std::fabs(amount));
}

}

// Must be asked before another driver call is made, as that call would replace the code.
QString TShtrihRegister::last_error(const QString &separator) const
{
    return QString::number(drv.ResultCode()) + separator + drv.ResultCodeDescription();
}

void TShtrihRegister::print(const QString &line)
{
    drv.setStringForPrinting(line);
    drv.PrintString();
}

void TShtrihRegister::print_lines(const QStringList &lines)
{
    for (const QString &line : lines)
        print(line);
}

QString TShtrihRegister::status()
{
    try {
        // If this throws there is no connection to close, so the routine returns at once. Later
        // failures go through a disconnect.
        drv.Connect();
    } catch (const std::exception &error) {
        return "Ошибка при подключеннии FR " + error_text(error);
    }
    QString answer;
    try {
        if (drv.ResultCode() != 0)
            answer = last_error();
        else if (drv.GetShortECRStatus() != 0)
            answer = last_error();
        else
            switch (drv.ECRMode()) {
            case 2:
            case 4:
                // The empty line is a trial print: status_ok is given only in these two modes and
                // only when the line went through.
                drv.setStringForPrinting(QString());
                if (drv.PrintString() == 0) {
                    drv.ContinuePrint();
                    answer = status_ok;
                } else
                    answer = last_error();
                break;
            case 3:
                answer = QStringLiteral("Смена на ФР кончилась! 24 часа с момента первой продажи истекли! Необходимо "
                                        "снять отчет с гашением или закрыть смену!");
                break;
            case check_open_mode:
                // Even after a successful cancel the answer asks for another try, so the current
                // attempt does not go on and the next one checks the state afresh.
                if (drv.CancelCheck() == 0)
                    drv.ContinuePrint();
                answer = drv.ResultCode() != 0 ? last_error() : try_again;
                break;
            case 12:
            case 88:
                answer = drv.ContinuePrint() != 0 ? last_error() : try_again;
                break;
            case 113:
                // An empty answer still means not ready: callers compare with status_ok and do not
                // test for emptiness.
                answer = drv.CutCheck() != 0 ? last_error() : QString();
                break;
            default:
                answer = drv.ResultCode() != 0 ? last_error() : QString();
                break;
            }
        drv.Disconnect();
    } catch (const std::exception &error) {
        try {
            drv.Disconnect();
        } catch (const std::exception &) {
            // the register is out of reach already; the status says why
        }
        answer = "Ошибка при проверке статуса FR" + error_text(error);
        write_screen_log(answer);
    }
    return answer;
}

QString TShtrihRegister::print_check(int order_id, const QString &type_, const QSqlDatabase &con)
{
    QString answer = status();
    if (answer == status_ok)
        answer = QStringLiteral("ok");
    TFiscalOrder order;
    try {
        // Read even when the register is not ready, because the pay class decides whether that
        // stops the payment.
        order = read_fiscal_order(order_id, con);
    } catch (const std::exception &error) {
        messages << error_text(error);
        return QStringLiteral("false");
    }
    if (answer != "ok") {
        if (order.pay_class != TPayClass::other)
            return answer;
        // A payment by a type without a check stands: the receipt is only for the guest.
        messages << QStringLiteral("Счет был сохранен, но чек не распечатался!");
        return QStringLiteral("ok");
    }
    // Stays the answer when the routine below throws; the reason is then passed to report_error.
    answer = QStringLiteral("false");
    try {
        answer = order.pay_class == TPayClass::other ? print_receipt(order) : register_check(order, type_);
    } catch (const std::exception &error) {
        report_error("FR LIGHT SHTRIH:", error);
    }
    // Has its own try so that a failed disconnect cannot change the answer of a check already
    // registered.
    try {
        drv.Disconnect();
    } catch (const std::exception &error) {
        report_error("FR LIGHT SHTRIH:", error);
    }
    return answer;
}

void TShtrihRegister::print_item_lines(const TFiscalOrder &order)
{
    // Quantities and sums print without their sign, so a returned line of -2 shows 2; prices are
    // printed as they come.
    const TLineTexts texts = {[](const QVariant &count) { return fiscal_text(std::fabs(fiscal_number(count))); },
                              [](const QVariant &price) { return reportValueText(price); },
                              [](const QVariant &summa) {
                                  return format_number(fiscal_text(std::fabs(fiscal_number(summa))));
                              }};
    // These lines are text only. In a fiscal check the amount was registered by the single sale
    // before them, so passing one over leaves the total intact.
    for (int row = 0; row < order.lines.size(); ++row)
        try {
            print_lines(order.item_block(row, texts, shtrih_dots));
        } catch (const std::exception &error) {
            const QString text = "FR LIGHT SHTRIH: печать товара " + error_text(error);
            write_screen_log(text);
            messages << text;
        }
}

QString TShtrihRegister::register_check(const TFiscalOrder &order, const QString &type_)
{
    drv.Connect();
    print_lines(header_lines(order.head));
    // The whole order is registered as one position of quantity 1, whose price is the total less
    // other_sum(), rounded after the subtraction: 1000.6 less 200.2 gives 800.
    drv.setStringForPrinting(QStringLiteral("Чек"));
    drv.setQuantity(1);
    drv.setPrice(std::nearbyint(std::fabs(order.number("total_sum")) - order.other_sum()));
    drv.setDepartment(1);
    // The tax group goes with a return as with its sale: a new driver object would otherwise keep another one.
    drv.setTax1(get_registry_value("tax_shtrih", QString()) == "1" ? 1 : 0);
    if ((type_ == "return" ? drv.ReturnSale() : drv.Sale()) != 0)
        return last_error(". ");
    print_item_lines(order);
    print_lines(order.percent_block([](const QString &percent) { return percent; },
                                    [](const QString &amount) { return format_number(amount); }, shtrih_dots));
    const double total = whole(order.number("total_sum"));
    switch (order.pay_class) {
    case TPayClass::mixed: {
        // Each part adds up every row of its kind: a later row must not replace an earlier one and pay short.
        double cash = 0;
        // Rounding follows the adding: rows of 100.4 and 50.4 with isgroup 0 send 151, not 150.
        // Rows with another isgroup enter neither sum.
        double card = 0;
        for (const TFiscalPayment &payment : order.payments)
            if (payment.isgroup == 0)
                cash += std::fabs(payment.sum);
            else if (payment.isgroup == 1)
                card += std::fabs(payment.sum);
        drv.setSumm1(whole(cash));
        drv.setSumm2(whole(card));
        print(QStringLiteral("Типы оплаты:"));
        for (const TFiscalPayment &payment : order.payments)
            if (payment.type_id != order.cash_type && payment.type_id != order.card_type)
                print(payment.name + "=" + fiscal_text(whole(payment.sum)));
        break;
    }
    case TPayClass::cash:
        // A sale sends sum_from_client, a return the order's total. Both sums are set in each
        // branch, so that none is left over from an earlier check.
        drv.setSumm1(type_ == "return" ? total : whole(order.number("sum_from_client")));
        drv.setSumm2(0);
        break;
    default:
        drv.setSumm2(total);
        drv.setSumm1(0);
        break;
    }
    // Clears the text left by the last printed line before the check is closed.
    drv.setStringForPrinting(QString());
    // The error text is passed as a function, so it is read after the close and describes that
    // call.
    return close_fiscal_check([this] { return drv.CloseCheck(); }, [this] { return last_error(". "); },
                              QStringLiteral("Ошибка печати на ККМ: "), QStringLiteral("FR LIGHT SHTRIH:"),
                              [this](const QString &failure) { return recover_close(failure); });
}

QString TShtrihRegister::recover_close(const QString &failure)
{
    const QString unknown = unknown_check_answer(failure);
    try {
        drv.Disconnect();
        // The status call must come before ECRMode() is read, as it fetches the mode. If either
        // call fails, nobody can tell whether the check was registered, and the answer says so.
        if (drv.Connect() != 0 || drv.GetShortECRStatus() != 0)
            return unknown;
        // A check still open was not registered, so it is cancelled and the first failure stands.
        if (drv.ECRMode() == check_open_mode) {
            drv.CancelCheck();
            drv.CutCheck();
            return failure;
        }
        // The register closed the check: it is registered, only its print was held up.
        drv.ContinuePrint();
        return QStringLiteral("ok");
    } catch (const std::exception &error) {
        report_error("FR LIGHT SHTRIH:", error);
        return unknown;
    }
}

QString TShtrihRegister::print_receipt(const TFiscalOrder &order)
{
    // No sale is made here, so nothing is registered. Errors are caught here to return their text
    // instead of the caller's "false".
    try {
        drv.Connect();
        const TReceipt receipt = non_fiscal_receipt(
            reportValueText(QDateTime::currentDateTime()),
            order.receipt_sums([](const QString &amount) { return format_number(amount); }), true);
        print_lines(receipt.head);
        print_item_lines(order);
        print_lines(receipt.sums);
        drv.setStringForPrinting(receipt.total_line);
        drv.PrintWideString();
        drv.setStringQuantity(6);
        // The feed comes before the cut, so that the total line is clear of the knife.
        drv.FeedDocument();
        drv.setCutType(true);
        drv.CutCheck();
        if (get_registry_value("open_money_box", QString()) == "1")
            try {
                drv.OpenDrawer();
            } catch (const std::exception &error) {
                // The receipt is out; a drawer that does not open is opened by hand.
                report_error(error);
            }
        return QStringLiteral("ok");
    } catch (const std::exception &error) {
        const QString answer = "FR LIGHT SHTRIH:" + error_text(error);
        write_screen_log(answer);
        return answer;
    }
}
