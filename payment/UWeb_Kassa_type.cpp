/*
 * Resolves the entries of the online fiscal library into a struct owned by the caller, and formats
 * database numbers for the fiscal libraries.
 */
#include "payment/UWeb_Kassa_type.h"

#include "payment/PaymentLibraries.h"
#include "payment/U_DM_WEB_KASSA.h"

#include <QLocale>

#include <cmath>

QString load_web_kassa_dll(const QString &dll_path, TWebKassaEntries &entries)
{
    entries = TWebKassaEntries();
    QString error;
    ProgramLibrary *library = load_payment_library(dll_path, error);
    // An empty error here stands for a file that is not there and gets the fixed text; otherwise
    // the loader's own text is appended.
    if (!library)
        return error.isEmpty() ? web_kassa_not_loaded
                               : QStringLiteral(WEB_KASSA_LOAD_ERROR WEB_KASSA_FILE_NAME "\r\n") + error;
    entries.set_login_data = library->entry<web_kassa_set_login_data_t>(WEB_KASSA_SET_LOGIN_DATA_NAME);
    entries.money_check = library->entry<web_kassa_money_check_t>(WEB_KASSA_MONEY_CHECK_NAME);
    entries.money_operation = library->entry<web_kassa_money_operation_t>(WEB_KASSA_MONEY_OPERATION_NAME);
    entries.x_report_80 = library->entry<web_kassa_report_t>(WEB_KASSA_X_REPORT_80_NAME);
    entries.x_report_58 = library->entry<web_kassa_report_t>(WEB_KASSA_X_REPORT_58_NAME);
    entries.z_report_80 = library->entry<web_kassa_report_t>(WEB_KASSA_Z_REPORT_80_NAME);
    entries.z_report_58 = library->entry<web_kassa_report_t>(WEB_KASSA_Z_REPORT_58_NAME);
    // Single entries are not checked, so callers test the pointer they are about to use.
    return QString();
}

QByteArray library_number(const QVariant &value)
{
    // "-12.50" becomes "12.5", and NULL or text that is not a number becomes "0". The 'f' format
    // keeps exponents out of large numbers.
    return QByteArray::number(std::fabs(value.toString().toDouble()), 'f', QLocale::FloatingPointShortest);
}
