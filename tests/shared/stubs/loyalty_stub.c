/* A loyalty system giving 10 % off; employee 0 has no card and gets an error. */
#include "platform/loyalty_plugin.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef LOYALTY_WITHOUT_ENTRY
void Loyalty_IntMain(kumbrex_text_list *answer, uintptr_t window, const char *total, const char *employee_id)
{
    (void)window;
    if (strcmp(employee_id, "0") == 0) {
        answer->append(answer, "Errors");
        answer->append(answer, "Карта не найдена");
        return;
    }
    char sum[64];
    snprintf(sum, sizeof sum, "%.2f", strtod(total, NULL) * 0.9);
    answer->append(answer, "OK");
    answer->append(answer, sum);
}
#else
int Loyalty_Version(void)
{
    return 1;
}
#endif
