/* A report designer that records the template it was given in "designer_called.txt" beside the template's
   folder (the program folder), as UTF-8. */
#include "platform/reports_editor.h"

#include <stdio.h>
#include <string.h>

void ExtReport_Edit(void *application, const unsigned short *template_path)
{
    char path[4096];
    size_t n = 0;
    (void)application;
    /* The test's paths are ASCII. */
    while (template_path[n] && n < sizeof path - 1) {
        path[n] = (char)template_path[n];
        ++n;
    }
    path[n] = 0;
    char record[4200];
    const char *reports = strstr(path, "/reports/");
    const size_t folder = reports ? (size_t)(reports - path) : 0;
    snprintf(record, sizeof record, "%.*s/designer_called.txt", (int)folder, path);
    FILE *file = fopen(record, "w");
    if (file) {
        fputs(path, file);
        fclose(file);
    }
}
