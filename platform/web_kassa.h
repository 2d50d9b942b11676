/* The online fiscal library: "WEB_Kassa.so" in the program folder, exporting seven entries. */
#pragma once

#include "platform/library_texts.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WEB_KASSA_FILE_NAME "WEB_Kassa.dll"
#define WEB_KASSA_SET_LOGIN_DATA_NAME "WEB_Kassa_Internal_SetLoginData"
#define WEB_KASSA_MONEY_CHECK_NAME "WEB_Kassa_Internal_MoneyCheck_With_Parser"
#define WEB_KASSA_MONEY_OPERATION_NAME "WEB_Kassa_Internal_MoneyOperation_With_Parser"
#define WEB_KASSA_X_REPORT_80_NAME "WEB_Kassa_IntXOperation80"
#define WEB_KASSA_X_REPORT_58_NAME "WEB_Kassa_IntXOperation58"
#define WEB_KASSA_Z_REPORT_80_NAME "WEB_Kassa_IntZOperation80"
#define WEB_KASSA_Z_REPORT_58_NAME "WEB_Kassa_IntZOperation58"
/* Element 0 of an answer that failed; element 1 holds the message. */
#define WEB_KASSA_ERROR "Error"
/* The answer of an operation whose library file is there but does not load, before the loader's text. */
#define WEB_KASSA_LOAD_ERROR "Ошибка при загрузке библиотеки "

/* One position of a check; texts are UTF-8. operation_type is 2 for a sale and 1 for a refund. */
typedef struct web_kassa_position {
    uint8_t operation_type;
    const char *count;
    const char *price;
    const char *tax;
    const char *tax_type;
    const char *position_name;
    const char *discount;
    const char *markup;
    const char *section_code;
    int is_storno;
    int markup_deleted;
    int discount_deleted;
} web_kassa_position;

/* One payment of a check: its sum and its kind, "0" cash or "1" card. */
typedef struct web_kassa_payment {
    const char *sum;
    const char *check_payment_type;
} web_kassa_payment;

/* Each entry appends its answer to answer (empty on entry); window is the native handle of the workstation's main
   window (0 when there is none). The login dialog appends the seven registration texts: login, password, factory
   number, INK, RNK, service address and BIN. A check answers its fiscal number and its date and time; the money
   operation puts sum into the till (deposit 1) or takes it out; a report answers its font name, its font size and
   its text. A failure answers "Error" and the message. */
typedef void web_kassa_set_login_data_t(kumbrex_text_list *answer, uintptr_t window);
typedef void web_kassa_money_check_t(kumbrex_text_list *answer, uintptr_t window, const web_kassa_position *positions,
                                     int position_count, const web_kassa_payment *payments, int payment_count);
typedef void web_kassa_money_operation_t(kumbrex_text_list *answer, uintptr_t window, int deposit, const char *sum);
typedef void web_kassa_report_t(kumbrex_text_list *answer, uintptr_t window);

web_kassa_set_login_data_t WEB_Kassa_Internal_SetLoginData;
web_kassa_money_check_t WEB_Kassa_Internal_MoneyCheck_With_Parser;
web_kassa_money_operation_t WEB_Kassa_Internal_MoneyOperation_With_Parser;
web_kassa_report_t WEB_Kassa_IntXOperation80;
web_kassa_report_t WEB_Kassa_IntXOperation58;
web_kassa_report_t WEB_Kassa_IntZOperation80;
web_kassa_report_t WEB_Kassa_IntZOperation58;

#ifdef __cplusplus
}
#endif
