/*
 * Binds the three entries of the Senim library and forwards the two payment calls through
 * call_payment_entry with the shared parameter and result lists. The login prompt is called
 * directly and needs only its own entry.
 */
#include "payment/USenim_type.h"

#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "payment/PaymentLibraries.h"
#include "platform/senim.h"

TSenim_ParamStrings senim_params;
TSenim_ResultStrings senim_result;

namespace {

senim_set_login_data_t *login_entry = nullptr;
payment_entry_t *parser_entry = nullptr;
payment_entry_t *payd_entry = nullptr;

}

bool load_senim_dll(const QString &dll_path)
{
    // All three are cleared before loading, so after a failure no call can use an entry of an
    // earlier load.
    login_entry = nullptr;
    parser_entry = payd_entry = nullptr;
    QString error;
    ProgramLibrary *library = load_payment_library(dll_path, error);
    if (!library) {
        if (!error.isEmpty())
            write_screen_log(payment_library_error("Senim.dll", error));
        return false;
    }
    // Each entry is kept even when another is missing, so the login prompt can work although the
    // load answered false.
    login_entry = library->entry<senim_set_login_data_t>(SENIM_SET_LOGIN_DATA_NAME);
    parser_entry = library->entry<payment_entry_t>(SENIM_PARSER_NAME);
    payd_entry = library->entry<payment_entry_t>(SENIM_PAYD_NAME);
    return login_entry && parser_entry && payd_entry;
}

TSenim_ResultStrings senim_parser(const TSenim_ParamStrings &params)
{
    return call_payment_entry(parser_entry, SENIM_PARSER_NAME, params, senim_params, senim_result);
}

TSenim_ResultStrings senim_payd(const TSenim_ParamStrings &params)
{
    return call_payment_entry(payd_entry, SENIM_PAYD_NAME, params, senim_params, senim_result);
}

bool senim_set_login_data()
{
    if (!login_entry)
        return false;
    // The true that follows says only that the prompt was called, not how the login went.
    login_entry(main_window_handle());
    return true;
}
