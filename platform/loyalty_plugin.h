/* A loyalty plug-in: "Loyalty_Plugins/<plug-in>/Index.so" in the program folder, exporting one entry. */
#pragma once

#include "platform/library_texts.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LOYALTY_ENTRY_NAME "Loyalty_IntMain"

/* Asks the loyalty system for the sum to pay. The plug-in appends to answer (empty on entry) the status "OK" and
   the order total after its discount as a number text, or "Errors" and the message. window is the native handle
   of the workstation's main window (0 when there is none), total the order total rounded up to a whole number,
   employee_id the order's employee; both texts are UTF-8. */
typedef void loyalty_int_main_t(kumbrex_text_list *answer, uintptr_t window, const char *total,
                                const char *employee_id);

loyalty_int_main_t Loyalty_IntMain;

#ifdef __cplusplus
}
#endif
