/* The payment-service library: "Senim.so" in the program folder, exporting three entries. */
#pragma once

#include "platform/library_texts.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SENIM_SET_LOGIN_DATA_NAME "Senim_Internal_SetLoginData"
#define SENIM_PARSER_NAME "Senim_Internal_Parser"
#define SENIM_PAYD_NAME "Senim_Internal_Payd"

/* Parser and Payd append their answer to answer (empty on entry): element 0 "Error" and the message, or element 1
   the data of a success. window is the native handle of the workstation's main window (0 when there is none);
   params holds count UTF-8 texts. Parser takes the order number and the total and answers the reference; Payd
   takes the reference and the total and answers a text for the cashier. */
typedef void senim_entry_t(kumbrex_text_list *answer, uintptr_t window, const char *const *params, int count);
/* Lets the service ask for its login data over the workstation's window. */
typedef void senim_set_login_data_t(uintptr_t window);

senim_set_login_data_t Senim_Internal_SetLoginData;
senim_entry_t Senim_Internal_Parser;
senim_entry_t Senim_Internal_Payd;

#ifdef __cplusplus
}
#endif
