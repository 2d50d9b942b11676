/* The card-terminal library: "POS_Terminal.so" in the program folder, exporting two entries. */
#pragma once

#include "platform/library_texts.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define POS_TERMINAL_PARSER_NAME "POSTerminal_Internal_Parser"
#define POS_TERMINAL_PAYD_NAME "POSTerminal_Internal_Payd"

/* Each entry appends its answer to answer (empty on entry): element 0 "Error" and the message, or the data of a
   success. window is the native handle of the workstation's main window (0 when there is none); params holds
   count UTF-8 texts. Parser takes the terminal setting text, the order total and the cloud host, and answers the
   transaction reference and the payment code; Payd takes the setting text and the reference, and answers in
   element 1 a text for the cashier. */
typedef void pos_terminal_entry_t(kumbrex_text_list *answer, uintptr_t window, const char *const *params, int count);

pos_terminal_entry_t POSTerminal_Internal_Parser;
pos_terminal_entry_t POSTerminal_Internal_Payd;

#ifdef __cplusplus
}
#endif
