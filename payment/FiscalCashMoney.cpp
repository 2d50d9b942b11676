// The print module's cash operations on the fiscal registers: money put into or taken out of the till.
#include "payment/U_DM_PRINT.h"

#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "payment/AtolRegister.h"
#include "payment/RegisterLock.h"
#include "payment/ShtrihRegister.h"
#include "payment/U_DM_WEB_KASSA.h"
#include "platform/DeviceDrivers.h"

namespace {

// The answer of status() on both kinds of register when it is ready. For the Shtrih register any
// other answer is used as the message's text.
const QString status_ok = QStringLiteral("checkFR_OK");
const QString separator_line = QStringLiteral("-----------");
const QString made_by = QStringLiteral("СФОРМИРОВАНО KUMBREX");
// Both directions print the same heading.
const QString heading = QStringLiteral("Внесение денег в кассу");

// Only "in" means money put in; any other type_ is treated as a withdrawal, here and in both
// register methods.
QString failure_text(const QString &type_)
{
    return type_ == "in" ? QStringLiteral("Ошибка при внесении денег... ")
                         : QStringLiteral("Ошибка при изъятии денег... ");
}

}

bool TDM_PRINT::FR_money(const QString &type_, int value)
{
    // The configured register number picks the driver: 0 goes to FR_money_action, 2 and 3 share
    // the Atol path, and 99 goes to the web cash desk if its module is loaded. Both -1 and numbers
    // without a case end in a message and false.
    switch (which_fr_use) {
    case -1:
        show_message(QStringLiteral("Не выбран Фискальный принтер для работы!"));
        return false;
    case 0:
        return FR_money_action(type_, value);
    case 2:
    case 3:
        return FR_money_atoll(drv_atol.get(), type_, value);
    case 99:
        if (DM_WEB_KASSA)
            return DM_WEB_KASSA->moneyOperation_dll(type_, value);
        show_message(web_kassa_not_loaded);
        return false;
    default:
        show_message(QStringLiteral("Выбранный ФР не поддерживает внесение и изъятие денег!"));
        return false;
    }
}

bool TDM_PRINT::FR_money_action(const QString &type_, int value)
{
    if (!drv_fr) {
        show_message("ФР: " + no_driver);
        return false;
    }
    // The work runs as a callback of on_register, which is given the name of the driver and
    // supplies the list that collects the messages.
    return on_register(DeviceDrivers::drvFR, [&](QStringList &messages) {
        IDrvFR &drv = *drv_fr;
        // The state is asked before anything is printed, so a register that is not ready ends the
        // operation with its status as the message and no log block.
        const QString status = TShtrihRegister(drv, messages).status();
        if (status != status_ok) {
            messages << "ФР: " + status;
            return false;
        }
        write_local_log(QString());
        write_local_log(separator_line);
        bool done = false;
        // Puts one text both into the messages and into the local log, so the two tell the same
        // story.
        auto fail = [&](const QString &text) {
            messages << text;
            write_local_log(text);
        };
        try {
            drv.Connect();
            write_local_log(QStringLiteral("Подключение к ФР"));
            for (const QString &line : {made_by, heading}) {
                drv.setStringForPrinting(line);
                drv.PrintString();
            }
            // The text property is reused: the lines above were printed from it, and now it holds
            // the text for the operation itself.
            drv.setStringForPrinting(QStringLiteral("Чек"));
            drv.setQuantity(1);
            // The amount is an int, so fractions cannot be passed. With a quantity of 1, price and
            // sum are the same number.
            drv.setPrice(value);
            drv.setDepartment(1);
            drv.setSumm1(value);
            if (type_ == "in") {
                drv.CashInCome();
                write_local_log(QStringLiteral("Команда: Внесение денег в ФР"));
            } else {
                drv.CashOutCome();
                write_local_log(QStringLiteral("Команда: Изъятие денег из ФР"));
            }
            // Read right after the cash command, so the code tells how that command ended; 0 is
            // success.
            done = drv.ResultCode() == 0;
            if (done)
                write_local_log(QStringLiteral("Операция прошла успешно!"));
            else
                fail(failure_text(type_) + drv.ResultCodeDescription());
        } catch (const std::exception &error) {
            // An exception is turned into a message here, so the closing separator is still logged
            // and done stays false.
            fail(failure_text(type_) + error_text(error));
        }
        write_local_log(separator_line);
        write_local_log(QString());
        return done;
    });
}

bool TDM_PRINT::FR_money_atoll(IFprnM45 *fr_ole, const QString &type_, int value)
{
    // Without a driver this answers false with no message, unlike FR_money_action.
    if (!fr_ole)
        return false;
    return on_register(DeviceDrivers::fprnM45, [&](QStringList &messages) {
        IFprnM45 &drv = *fr_ole;
        if (TAtolRegister(drv).status() != status_ok)
            return false;
        bool done = false;
        try {
            drv.setDeviceEnabled(true);
            drv.setPassword(atol_mode_password());
            drv.setMode(1);
            // If the mode is refused, nothing is printed and no money is booked. The result code
            // read below then still belongs to SetMode, so its description reaches the message.
            if (drv.SetMode() == 0) {
                for (const QString &line : {made_by, heading}) {
                    drv.setCaption(line);
                    drv.PrintString();
                }
                drv.setSumm(value);
                if (type_ == "in")
                    drv.CashInCome();
                else
                    drv.CashOutCome();
            }
            // The result has to be read before the device is disabled, as a further driver call
            // may replace it.
            done = drv.ResultCode() == 0;
            if (!done)
                messages << failure_text(type_) + drv.ResultDescription();
            drv.setDeviceEnabled(false);
        } catch (const std::exception &error) {
            // The error may have left the device enabled, so it is released here. A second error
            // is swallowed to keep the first one as the reported cause.
            try {
                drv.setDeviceEnabled(false);
            } catch (const std::exception &) {
                // the register is out of reach already; the message says why
            }
            messages << failure_text(type_) + error_text(error);
            // last() needs a list that is not empty; the line above has just added the text it
            // reads.
            write_screen_log("FR ATOL:" + messages.last());
            // Disabling the device can raise after done was already set from the result code, so
            // it is reset here.
            done = false;
        }
        return done;
    });
}
