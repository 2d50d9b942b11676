// The fiscal registers' shift reports: the X report (running totals) and the Z report (the register's shift closed),
// one pair per register kind, each answering "ok" or a text saying what went wrong.
#include "payment/U_DM_REPORTS.h"

#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "payment/AtolRegister.h"
#include "payment/RegisterLock.h"
#include "payment/ShtrihRegister.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_DM_WEB_KASSA.h"
#include "platform/DeviceDrivers.h"

namespace {

const QString status_ok = QStringLiteral("checkFR_OK");
const QString status_ok_close_check = QStringLiteral("checkFR_OK_CloseCheck");
const QString x_failure = QStringLiteral("Ошибка X-report на ККМ: ");
const QString z_failure = QStringLiteral("Ошибка печати на ККМ: ");
const QString atol_failure = QStringLiteral("Ошибка печати на FR_ATOL: ");
constexpr int shift_closed_mode = 4;
constexpr int print_failed = -34;

bool report_status_ok(const QString &status)
{
    return status == status_ok || status == status_ok_close_check;
}

QString logged(const QString &text)
{
    write_screen_log(text);
    return text;
}

// A Z report the register refused while its shift is closed already: nothing is left to close.
QString closed_already(const QString &failure)
{
    write_screen_log("Смена уже закрыта: " + failure);
    return QStringLiteral("ok");
}

// The register has gone already; the report's answer says why.
template <typename Release> void release_quietly(Release release)
{
    try {
        release();
    } catch (const std::exception &) {
    }
}

QString port_report(bool z)
{
    if (!DM_PRINT)
        return no_driver;
    // One hold for the probe and the report, so the object probed is the one that reports.
    QMutexLocker locked(&DeviceDrivers::registerLock(DeviceDrivers::stix1c));
    const QString status = DM_PRINT->getFR_PORTstatus();
    if (!report_status_ok(status))
        return status;
    Istix_1c &drv = *fr_port_driver;
    const QString failure = z ? z_failure : x_failure;
    QString answer = QStringLiteral("error");
    try {
        drv.slot28_connect();
        z ? drv.slot52_z_report() : drv.slot53_x_report();
        const int code = drv.slot123_result_code();
        if (code == 0)
            answer = QStringLiteral("ok");
        else if (!z || code == print_failed)
            answer = logged(failure + QString::number(code) + ". " + drv.slot124_result_text());
        drv.slot29_disconnect();
    } catch (const std::exception &error) {
        release_quietly([&] { drv.slot29_disconnect(); });
        QString code = QStringLiteral("0");
        release_quietly([&] { code = QString::number(drv.slot123_result_code()); });
        answer = failure + code + ". " + error_text(error);
    }
    return answer;
}

}

QString TShtrihRegister::x_report()
{
    const QString state = status();
    if (!report_status_ok(state))
        return state;
    QString answer;
    try {
        drv.Connect();
        drv.PrintReportWithoutCleaning();
        drv.WaitForPrinting();
        answer = drv.ResultCode() != 0 ? logged(x_failure + last_error(". ")) : QStringLiteral("ok");
        drv.Disconnect();
    } catch (const std::exception &error) {
        release_quietly([this] { drv.Disconnect(); });
        answer = x_failure + QString::number(drv.ResultCode()) + ". " + error_text(error);
    }
    return answer;
}

QString TShtrihRegister::z_report()
{
    // A register past its 24 hours refuses checks and X reports but takes the Z report that ends them.
    QString answer = status();
    if (answer != status_ok && !answer.contains("24"))
        return answer;
    try {
        if (drv.Connect() != 0)
            return z_failure + last_error(" ");
        QString report_error_text;
        if (drv.PrintReportWithCleaning() != 0) {
            report_error_text = last_error(". ");
            answer = logged(z_failure + report_error_text);
        }
        const int waited = drv.WaitForPrinting();
        const QString waited_error = last_error(". ");
        if (waited == 0) {
            // A refused report is done only when the register's shift is closed: else the till would close alone.
            if (report_error_text.isEmpty())
                answer = QStringLiteral("ok");
            else if (drv.GetShortECRStatus() == 0 && drv.ECRMode() == shift_closed_mode)
                answer = closed_already(report_error_text);
        } else if (waited == print_failed)
            answer = logged(z_failure + waited_error);
        else if (drv.GetShortECRStatus() == 0)
            answer = drv.ECRMode() == shift_closed_mode ? closed_already(waited_error)
                                                        : logged(z_failure + waited_error);
        // A status that cannot be read leaves the answer as it is, never "ok".
        drv.Disconnect();
    } catch (const std::exception &error) {
        release_quietly([this] { drv.Disconnect(); });
        answer = z_failure + QString::number(drv.ResultCode()) + ". " + error_text(error);
    }
    return answer;
}

QString TAtolRegister::fiscal_report(bool z)
{
    const QString state = status();
    if (state != status_ok)
        return state;
    QString answer = QStringLiteral("error");
    try {
        drv.setDeviceEnabled(true);
        if (!drv.SessionOpened()) {
            // No shift on the register: nothing to report, nothing to close.
            if (!z)
                write_screen_log(QStringLiteral("Открыта сессия..."));
            answer = QStringLiteral("ok");
        } else {
            drv.setPassword(z ? atol_mode_password() : atol_x_password());
            drv.setMode(z ? 3 : 2);
            if (drv.SetMode() != 0)
                answer = atol_failure + last_error(". ");
            else {
                drv.setReportType(z ? 1 : 2);
                answer = drv.Report() != 0 ? atol_failure + last_error(". ") : QStringLiteral("ok");
            }
        }
    } catch (const std::exception &error) {
        answer = atol_failure + QString::number(drv.ResultCode()) + ". " + error_text(error);
    }
    release_quietly([this] { drv.setDeviceEnabled(false); });
    return answer;
}

QString TDM_REPORTS::x_Report()
{
    if (!drv_fr)
        return no_driver;
    return on_register(DeviceDrivers::drvFR,
                       [](QStringList &messages) { return TShtrihRegister(*drv_fr, messages).x_report(); });
}

QString TDM_REPORTS::z_Report()
{
    if (!drv_fr)
        return no_driver;
    return on_register(DeviceDrivers::drvFR,
                       [](QStringList &messages) { return TShtrihRegister(*drv_fr, messages).z_report(); });
}

QString TDM_REPORTS::x_Report_port()
{
    return port_report(false);
}

QString TDM_REPORTS::z_Report_port()
{
    return port_report(true);
}

QString TDM_REPORTS::x_Report_atol()
{
    if (!drv_atol)
        return no_driver;
    return on_register(DeviceDrivers::fprnM45, [](QStringList &) { return TAtolRegister(*drv_atol).fiscal_report(false); });
}

QString TDM_REPORTS::z_Report_atol()
{
    if (!drv_atol)
        return no_driver;
    return on_register(DeviceDrivers::fprnM45, [](QStringList &) { return TAtolRegister(*drv_atol).fiscal_report(true); });
}

QString TDM_REPORTS::x_report_web_kassa()
{
    return DM_WEB_KASSA ? DM_WEB_KASSA->getXZReport_dll(QStringLiteral("XReport")) : web_kassa_not_loaded;
}

QString TDM_REPORTS::z_report_web_kassa()
{
    return DM_WEB_KASSA ? DM_WEB_KASSA->getXZReport_dll(QStringLiteral("ZReport")) : web_kassa_not_loaded;
}

QString TDM_REPORTS::fiscal_report(bool z)
{
    switch (which_fr_use) {
    case 0:
        return z ? z_Report() : x_Report();
    case 1:
        return z ? z_Report_port() : x_Report_port();
    case 2:
    case 3:
        return z ? z_Report_atol() : x_Report_atol();
    case 99:
        return z ? z_report_web_kassa() : x_report_web_kassa();
    default:
        // The iKKM register and the print-driver library take no X or Z report.
        return QString();
    }
}
