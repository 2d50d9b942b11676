/* A loyalty system answering from its answer file and logging the total and the employee it was handed. */
#include "platform/loyalty_plugin.h"

#include "stub_files.h"

void Loyalty_IntMain(kumbrex_text_list *answer, uintptr_t window, const char *total, const char *employee_id)
{
    (void)window;
    const char *params[] = {total, employee_id};
    stub_log("Loyalty_IntMain", params, 2);
    stub_answer(answer, "Loyalty_IntMain");
}
