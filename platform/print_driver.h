/* The fiscal print-driver library: "PrintDriver.so" in the program folder, exporting two entries. */
#pragma once

#include "platform/library_texts.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PRINT_DRIVER_FILE_NAME "PrintDriver.dll"
#define PRINT_DRIVER_SETTING_NAME "ExtSettingPrintOperation"
#define PRINT_DRIVER_OPERATION_NAME "ExtPrintDriverOperation"
/* Element 0 of an answer that failed; element 1 holds the message. */
#define PRINT_DRIVER_ERROR "Error"
/* The answer of a check that failed on the way, before the library's file name, CR LF and why. */
#define PRINT_DRIVER_LOAD_ERROR "Ошибка при загрузке библиотеки "

/* Each entry appends its answer to answer (empty on entry): "Error" and the message, or another element 0 and, for
   a check, its fiscal number (for the settings entry a text for the user). window is the native handle of the
   workstation's main window (0 when there is none); reserved is always 0. A check takes its text lines in printing
   order and five settings: the operation ("0" a sale, "1" otherwise), the payment kind, the total, the sum the
   client gave and the point's text for checks. Texts are UTF-8. */
typedef void print_driver_setting_t(kumbrex_text_list *answer, uintptr_t window, int reserved);
typedef void print_driver_operation_t(kumbrex_text_list *answer, uintptr_t window, int reserved,
                                      const char *const *lines, int line_count, const char *const *settings,
                                      int setting_count);

print_driver_setting_t ExtSettingPrintOperation;
print_driver_operation_t ExtPrintDriverOperation;

#ifdef __cplusplus
}
#endif
