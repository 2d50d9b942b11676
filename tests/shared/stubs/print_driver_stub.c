/* The fiscal print-driver library answering from its answer file; PRINT_DRIVER_WITHOUT_OPERATION leaves out the
   check entry. */
#include "platform/print_driver.h"

#include "stub_files.h"

#include <stdio.h>

void ExtSettingPrintOperation(kumbrex_text_list *answer, uintptr_t window, int reserved)
{
    char text[16];
    const char *params[1] = {text};
    (void)window;
    snprintf(text, sizeof text, "%d", reserved);
    stub_log("ExtSettingPrintOperation", params, 1);
    stub_answer(answer, "ExtSettingPrintOperation");
}

#ifndef PRINT_DRIVER_WITHOUT_OPERATION
/* Logs the zero argument, each line, then the settings joined by "|" after "settings". */
void ExtPrintDriverOperation(kumbrex_text_list *answer, uintptr_t window, int reserved, const char *const *lines,
                             int line_count, const char *const *settings, int setting_count)
{
    char reserved_text[16];
    char settings_text[2048] = "settings";
    const char *params[128];
    int count = 0;
    (void)window;
    snprintf(reserved_text, sizeof reserved_text, "%d", reserved);
    params[count++] = reserved_text;
    for (int i = 0; i < line_count && count < 127; ++i)
        params[count++] = lines[i];
    for (int i = 0; i < setting_count; ++i) {
        strncat(settings_text, "|", sizeof settings_text - strlen(settings_text) - 1);
        strncat(settings_text, settings[i], sizeof settings_text - strlen(settings_text) - 1);
    }
    params[count++] = settings_text;
    stub_log("ExtPrintDriverOperation", params, count);
    stub_answer(answer, "ExtPrintDriverOperation");
}
#endif
