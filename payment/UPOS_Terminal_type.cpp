/*
 * Binds the two entries of the card-terminal library and forwards each call through
 * call_payment_entry, together with the shared parameter and result lists. The load has to succeed
 * before either call can reach the library.
 */
#include "payment/UPOS_Terminal_type.h"

#include "core/touch/U_FM_MESSAGE.h"
#include "payment/PaymentLibraries.h"

TPOSTerminal_ParamStrings pos_terminal_params;
TPOSTerminal_ResultStrings pos_terminal_result;

namespace {

payment_entry_t *parser_entry = nullptr;
payment_entry_t *payd_entry = nullptr;

}

bool load_pos_terminal_dll(const QString &dll_path)
{
    // Cleared first, so that a failed load cannot leave pointers from an earlier one in use.
    parser_entry = payd_entry = nullptr;
    QString error;
    ProgramLibrary *library = load_payment_library(dll_path, error);
    if (!library) {
        if (!error.isEmpty())
            show_message(payment_library_error("POS_Terminal.dll", error));
        return false;
    }
    parser_entry = library->entry<payment_entry_t>(POS_TERMINAL_PARSER_NAME);
    payd_entry = library->entry<payment_entry_t>(POS_TERMINAL_PAYD_NAME);
    // When one entry is missing the answer is false, though the pointer of the other stays set.
    return parser_entry && payd_entry;
}

TPOSTerminal_ResultStrings pos_terminal_parser(const TPOSTerminal_ParamStrings &params)
{
    return call_payment_entry(parser_entry, POS_TERMINAL_PARSER_NAME, params, pos_terminal_params, pos_terminal_result);
}

TPOSTerminal_ResultStrings pos_terminal_payd(const TPOSTerminal_ParamStrings &params)
{
    return call_payment_entry(payd_entry, POS_TERMINAL_PAYD_NAME, params, pos_terminal_params, pos_terminal_result);
}
