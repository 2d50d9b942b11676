/* The online fiscal library answering from its answer file; WEB_KASSA_WITHOUT_Z58 leaves out the 58 mm Z report,
   WEB_KASSA_WITHOUT_CHECK the check. */
#include "platform/web_kassa.h"

#include "stub_files.h"

#include <stdio.h>

void WEB_Kassa_Internal_SetLoginData(kumbrex_text_list *answer, uintptr_t window)
{
    (void)window;
    /* The call is logged before the answer is looked up, so it is recorded even when the answer
       file has no line for it. */
    stub_log("WEB_Kassa_Internal_SetLoginData", NULL, 0);
    stub_answer(answer, "WEB_Kassa_Internal_SetLoginData");
}

#ifndef WEB_KASSA_WITHOUT_CHECK
/* Logs each position and payment as one parameter: its fields joined by "|". */
void WEB_Kassa_Internal_MoneyCheck_With_Parser(kumbrex_text_list *answer, uintptr_t window,
                                               const web_kassa_position *positions, int position_count,
                                               const web_kassa_payment *payments, int payment_count)
{
    /* The pointers in params refer to these rows, so the texts must stay in place until stub_log
       has written them. Positions and payments share the 64 rows, and each text holds at most 511
       bytes. */
    char texts[64][512];
    const char *params[64];
    int count = 0;
    (void)window;
    for (int i = 0; i < position_count && count < 64; ++i, ++count) {
        const web_kassa_position *p = &positions[i];
        /* Empty fields keep their separators, so a field is always found at the same place: an
           empty tax shows as "||" after the price. */
        snprintf(texts[count], sizeof texts[count], "position|%u|%s|%s|%s|%s|%s|%s|%s|%s|%d|%d|%d",
                 (unsigned)p->operation_type, p->count, p->price, p->tax, p->tax_type, p->position_name, p->discount,
                 p->markup, p->section_code, p->is_storno, p->markup_deleted, p->discount_deleted);
        params[count] = texts[count];
    }
    /* The index starts again but count goes on, so payments follow the positions: two positions
       take rows 0 and 1, and the first payment takes row 2. */
    for (int i = 0; i < payment_count && count < 64; ++i, ++count) {
        snprintf(texts[count], sizeof texts[count], "payment|%s|%s", payments[i].sum, payments[i].check_payment_type);
        params[count] = texts[count];
    }
    stub_log("WEB_Kassa_Internal_MoneyCheck_With_Parser", params, count);
    stub_answer(answer, "WEB_Kassa_Internal_MoneyCheck_With_Parser");
}
#endif

void WEB_Kassa_Internal_MoneyOperation_With_Parser(kumbrex_text_list *answer, uintptr_t window, int deposit,
                                                   const char *sum)
{
    /* Any nonzero deposit is logged as "1", so the log has just two forms for the direction. */
    const char *params[2] = {deposit ? "1" : "0", sum};
    (void)window;
    stub_log("WEB_Kassa_Internal_MoneyOperation_With_Parser", params, 2);
    stub_answer(answer, "WEB_Kassa_Internal_MoneyOperation_With_Parser");
}

/* The entry's name serves as function name, log name and answer key, so the three cannot drift
   apart. */
#define STUB_REPORT_ENTRY(name)                                                                               \
    void name(kumbrex_text_list *answer, uintptr_t window)                                                   \
    {                                                                                                        \
        (void)window;                                                                                        \
        stub_log(#name, NULL, 0);                                                                            \
        stub_answer(answer, #name);                                                                          \
    }

/* An entry left out by its #ifndef is absent from the library's symbols, so looking it up by name
   fails. */
STUB_REPORT_ENTRY(WEB_Kassa_IntXOperation80)
STUB_REPORT_ENTRY(WEB_Kassa_IntXOperation58)
STUB_REPORT_ENTRY(WEB_Kassa_IntZOperation80)
#ifndef WEB_KASSA_WITHOUT_Z58
STUB_REPORT_ENTRY(WEB_Kassa_IntZOperation58)
#endif
