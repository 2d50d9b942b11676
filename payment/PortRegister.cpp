// The print module's fiscal register on a COM port, driven slot by slot through its server object.
#include "payment/U_DM_PRINT.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "payment/FiscalOrder.h"
#include "platform/DeviceDrivers.h"
#include "platform/report/ReportData.h"

#include <QDateTime>
#include <QMutexLocker>

#include <cmath>

using namespace FiscalCheckLayout;

namespace {

// Marks a ready register. printOnFR_PORTShtrih compares with it, and a different text is an error
// to hand back to its caller.
const QString status_ok = QStringLiteral("checkFR_OK");

int registry_integer(const QString &name)
{
    const QString text = get_registry_value(name, QString());
    bool ok = false;
    const int value = text.toInt(&ok);
    // An empty or non-numeric setting raises here, so the register is not configured with the 0
    // that toInt returns on failure.
    if (!ok)
        throw DeviceError("\"" + text + "\" не является целым числом");
    return value;
}

// Amounts go to the register whole, halves to even.
double whole(double amount)
{
    // The sign is dropped, so a negative amount goes out as positive. With the default rounding
    // mode 2.5 gives 2, 3.5 gives 4 and -150.4 gives 150.
    return std::nearbyint(std::fabs(amount));
}

// The register's routines on its server object.
class TPortRegister
{
public:
    explicit TPortRegister(Istix_1c &server) : drv(server) {}

    QString last_error(const QString &separator) { return QString::number(drv.slot123_result_code()) + separator
                                                          + drv.slot124_result_text(); }

    void print(const QString &line)
    {
        // The text has to be set first, because the print call takes no argument and works on what
        // was set.
        drv.slot131_text(line);
        drv.slot34_print_text();
    }

    void print_lines(const QStringList &lines)
    {
        for (const QString &line : lines)
            print(line);
    }

    void print_item_lines(const TFiscalOrder &order)
    {
        const TLineTexts texts = {[](const QVariant &count) { return reportValueText(count); },
                                  [](const QVariant &price) { return reportValueText(price); },
                                  [](const QVariant &summa) { return format_number(reportValueText(summa)); }};
        // The try sits inside the loop, so an item that cannot be printed is logged and the
        // following ones still come out. In register_check the sum is already registered by then,
        // and these lines are plain text beside it.
        for (int row = 0; row < order.lines.size(); ++row)
            try {
                print_lines(order.item_block(row, texts, shtrih_dots));
            } catch (const std::exception &error) {
                write_screen_log("FR LIGHT SHTRIH: печать товара " + error_text(error));
            }
    }

    QString register_check(const TFiscalOrder &order, const QString &type_)
    {
        // Chooses both the opening call and the registering call below; the two must agree on sale
        // or return.
        const bool refund = type_ == "return";
        drv.slot28_connect();
        drv.slot112_receipt_header(1);
        drv.slot114_access_code(get_registry_value("fr_port_access_code", QString()));
        drv.slot78_document_header(1);
        refund ? drv.slot45_open_return() : drv.slot44_open_sale();
        print_lines(header_lines(order.head));
        drv.slot131_text(QStringLiteral("Чек"));
        // The whole order is registered as a single position with quantity 1 and the rounded total
        // as its price: 1250.5 is registered as 1250. The items follow as text and do not add to
        // the amount.
        drv.slot120_quantity(1.0);
        drv.slot118_price(whole(order.number("total_sum")));
        refund ? drv.slot48_register_return() : drv.slot49_register_sale();
        print_item_lines(order);
        print_lines(order.percent_block([](const QString &percent) { return percent; },
                                        [](const QString &amount) { return format_number(amount); }, shtrih_dots));
        drv.slot131_text(QString());
        // The caller sends cash and card orders here, so what is not cash is card. For an order of
        // 1250 paid with 2000 in cash, the closing call gets 2000; paid by card it gets 1250.
        const bool cash = order.pay_class == TPayClass::cash;
        drv.slot116_payment_kind(cash ? "P" : "D");
        drv.slot43_close_check(QString(), whole(order.number(cash ? "sum_from_client" : "total_sum")));
        // The code and the error text are passed as callbacks, so they are read from the register
        // when called and not while the arguments are built.
        return close_fiscal_check([this] { return drv.slot123_result_code(); }, [this] { return last_error(". "); },
                                  QStringLiteral("Ошибка печати на ККМ: "), QStringLiteral("FR LIGHT SHTRIH:"),
                                  [this](const QString &failure) { return recover_close(failure); });
    }

    // After a failed close: reconnected, the check is cancelled (and cut off when that fails too); when the
    // register cannot be reached again or the cancel fails, nobody knows whether the check was registered.
    QString recover_close(const QString &failure)
    {
        try {
            drv.slot29_disconnect();
            drv.slot28_connect();
            if (drv.slot123_result_code() != 0)
                return unknown_check_answer(failure);
            drv.slot39_cancel_check();
            // The cancel succeeded, so the original failure is the complete answer and no doubt
            // about the check remains.
            if (drv.slot123_result_code() == 0)
                return failure;
            // Reached when the cancel was refused. The paper is cut, and the answer is still the
            // unknown one, as it is after an exception.
            drv.slot32_cut();
        } catch (const std::exception &error) {
            report_error("FR LIGHT SHTRIH:", error);
        }
        return unknown_check_answer(failure);
    }

    // Serves orders whose pay class is neither cash nor card: it prints text lines and opens no
    // check, so no amount is registered. Exceptions are caught here and become the answer, so the
    // caller does not see them.
    QString print_receipt(const TFiscalOrder &order)
    {
        try {
            drv.slot28_connect();
            const TReceipt receipt = non_fiscal_receipt(
                reportValueText(QDateTime::currentDateTime()),
                order.receipt_sums([](const QString &amount) { return format_number(amount); }), false);
            print_lines(receipt.head);
            print_item_lines(order);
            print_lines(receipt.sums);
            drv.slot131_text(receipt.total_line);
            // Feeds the paper before the cut so that the total line is clear of it.
            drv.slot134_feed_lines(6);
            drv.slot33_feed();
            drv.slot32_cut();
            write_screen_log("FR PORT:" + last_error(" "));
            return QStringLiteral("ok");
        } catch (const std::exception &error) {
            const QString answer = "FR PORT:" + error_text(error);
            write_screen_log(answer);
            return answer;
        }
    }

private:
    // Not owned: the driver object must outlive this wrapper, which both callers ensure by holding
    // the register lock while they use it.
    Istix_1c &drv;
};

}

// Creates the driver on first use, applies the port and speed from the registry, connects, queries
// the state and disconnects again. The answer is status_ok or an error text. The lock must be
// recursive, because printOnFR_PORTShtrih calls this while already holding it.
QString TDM_PRINT::getFR_PORTstatus()
{
    // Held from the object's creation to the disconnect: the settings page and the service window replace the
    // object only while holding the register.
    QMutexLocker locked(&DeviceDrivers::registerLock(DeviceDrivers::stix1c));
    try {
        if (!fr_port_driver) {
            fr_port_driver = DeviceDrivers::createStix1c();
            fr_port_driver->initialise();
        }
        fr_port_driver->initialise();
        // An earlier connection is closed first, so the port and speed set next apply to the
        // connection opened after them.
        fr_port_driver->slot29_disconnect();
        fr_port_driver->slot74_port(registry_integer("FR_PORT_COM"));
        fr_port_driver->slot68_baud_rate(registry_integer("FR_PORT_BaudRate"));
        fr_port_driver->slot28_connect();
    } catch (const std::exception &error) {
        return "Ошибка при подключеннии FR " + error_text(error);
    }
    Istix_1c &drv = *fr_port_driver;
    TPortRegister port(drv);
    QString answer;
    try {
        if (drv.slot123_result_code() != 0)
            answer = port.last_error(" ");
        else {
            // The state is queried only after a connect with code 0; otherwise the connect error
            // itself is the answer.
            drv.slot30_query_state();
            answer = drv.slot123_result_code() == 0 ? status_ok : port.last_error(" ");
        }
        // Leaves the register disconnected even after a good probe, which is why the printing
        // methods connect again themselves.
        drv.slot29_disconnect();
    } catch (const std::exception &error) {
        // A second exception from this disconnect is swallowed so that it cannot replace the first
        // error, which is the one reported.
        try {
            drv.slot29_disconnect();
        } catch (const std::exception &) {
            // the register is out of reach already; the answer says why
        }
        answer = "Ошибка при проверке статуса FR" + error_text(error);
        write_screen_log(answer);
    }
    return answer;
}

QString TDM_PRINT::printOnFR_PORTShtrih(int order_id, const QString &type_)
{
    // One hold for the probe and the check, so the object probed is the one that prints.
    QMutexLocker locked(&DeviceDrivers::registerLock(DeviceDrivers::stix1c));
    // Past this check the driver object exists, so dereferencing fr_port_driver below is valid.
    const QString status = getFR_PORTstatus();
    if (status != status_ok)
        return status;
    // Stays the answer when reading the order or register_check raises; print_receipt turns its
    // own exceptions into a text.
    QString answer = QStringLiteral("err");
    TPortRegister port(*fr_port_driver);
    try {
        const TFiscalOrder order = read_fiscal_order(order_id, DM_BASE->dbConnect());
        answer = order.pay_class == TPayClass::cash || order.pay_class == TPayClass::card
                     ? port.register_check(order, type_)
                     : port.print_receipt(order);
    } catch (const std::exception &error) {
        report_error("FR LIGHT SHTRIH:", error);
    }
    // Has its own try so that a failed disconnect is reported without changing the answer about a
    // check that may already be printed.
    try {
        fr_port_driver->slot29_disconnect();
    } catch (const std::exception &error) {
        report_error("FR LIGHT SHTRIH:", error);
    }
    return answer;
}
