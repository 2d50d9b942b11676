// The print module's fiscal registration: the dispatcher and the routines of the Shtrih-M and ATOL registers.
#include "payment/U_DM_PRINT.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "payment/AtolRegister.h"
#include "payment/RegisterLock.h"
#include "payment/ShtrihRegister.h"
#include "payment/UPrintDriver_type.h"
#include "payment/U_DM_WEB_KASSA.h"
#include "platform/DeviceDrivers.h"

// Dispatches on which_fr_use and hands the outcome back through result. Each register routine
// answers "ok" or an error text, so a new register kind needs a case here that keeps to that
// convention.
void TDM_PRINT::print_fiscal_check(int order_id, const QString &operation, QString &result)
{
    // The flag is of the payment just taken; a refund takes none, so a flag left over never skips its check.
    const bool without_check = non_fiscal_payment == 1 && operation != "return";
    // Cleared before the early return, so the flag counts for one call only. With the flag at 1, a
    // "sale" ends below as "ok" without touching a register, while a "return" still goes to the
    // register; either way the next call finds 0.
    non_fiscal_payment = 0;
    if (use_FR == 0 || without_check) {
        result = QStringLiteral("ok");
        return;
    }
    // An exception from a register routine becomes an error text here, so the caller sees a result
    // other than "ok" and does not commit the order.
    try {
        switch (which_fr_use) {
        case -1:
            show_message(QStringLiteral("Не выбран Фискальный принтер для работы!"));
            result = QStringLiteral("err");
            break;
        case 0:
            result = printOnFRShtrih(order_id, operation);
            break;
        case 1:
            result = printOnFR_PORTShtrih(order_id, operation);
            break;
        case 2:
        case 3:
            // Kinds 2 and 3 share one driver object; a null pointer is answered by printOnFR_ATOL
            // with no_driver.
            result = printOnFR_ATOL(order_id, drv_atol.get(), operation);
            break;
        case 4:
            result = printOniKKM(order_id, operation);
            break;
        case 99:
            result = DM_WEB_KASSA ? DM_WEB_KASSA->printCheckWebKassa_dll(order_id, operation) : web_kassa_not_loaded;
            break;
        case 100:
            result = print_check_on_print_driver(order_id, operation);
            break;
        default:
            break;
        }
    } catch (const std::exception &error) {
        result = error_text(error);
    }
    // Returned error texts and caught exceptions both arrive here; anything but exactly "ok" is
    // shown.
    if (result != "ok")
        show_message("Ошибка при печати на ФР: " + result);
}

QString TDM_PRINT::getFRstatus()
{
    // Must precede the lambda, which dereferences drv_fr.
    if (!drv_fr)
        return no_driver;
    return on_register(DeviceDrivers::drvFR, [](QStringList &messages) {
        return TShtrihRegister(*drv_fr, messages).status();
    });
}

QString TDM_PRINT::printOnFRShtrih(int order_id, const QString &type_)
{
    if (!drv_fr)
        return no_driver;
    // The database connection is requested inside the lambda, so only once on_register runs the
    // work.
    return on_register(DeviceDrivers::drvFR, [&](QStringList &messages) {
        return TShtrihRegister(*drv_fr, messages).print_check(order_id, type_, DM_BASE->dbConnect());
    });
}

QString TDM_PRINT::getFR_ATOLstatus(IFprnM45 *fr_ole)
{
    if (!fr_ole)
        return no_driver;
    // Works on the object passed in, not on drv_atol; the message list stays unnamed because
    // TAtolRegister takes none.
    return on_register(DeviceDrivers::fprnM45, [fr_ole](QStringList &) { return TAtolRegister(*fr_ole).status(); });
}

QString TDM_PRINT::printOnFR_ATOL(int order_id, IFprnM45 *fr_ole, const QString &type_)
{
    if (!fr_ole)
        return no_driver;
    return on_register(DeviceDrivers::fprnM45, [&](QStringList &) {
        return TAtolRegister(*fr_ole).print_check(order_id, type_, DM_BASE->dbConnect());
    });
}

bool TDM_PRINT::micro_F(const QString &sname, double sum, int quantity, int typepaycheck)
{
    // A bool cannot carry the reason, so it goes to the screen log.
    if (!drv_micro_f) {
        write_screen_log("Ошибка Печать на микро-Ф " + no_driver);
        return false;
    }
    // Uses the same fprnM45 key as the ATOL routines, though the driver object is drv_micro_f.
    return on_register(DeviceDrivers::fprnM45, [&](QStringList &) {
        return TAtolRegister(*drv_micro_f).micro_F(sname, sum, quantity, typepaycheck);
    });
}
