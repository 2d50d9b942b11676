/* A stub library's files beside it: "<library>.answer" holds one line per entry, the entry's name and the elements
   of its answer separated by tabs; every call is appended to "<library>.calls" as the entry's name and its
   parameters separated by tabs. An entry without a line answers "Error". */
#pragma once

#include "platform/library_texts.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static inline void stub_file(char *path, size_t size, const char *suffix)
{
    Dl_info info;
    path[0] = 0;
    if (!dladdr((void *)stub_file, &info) || !info.dli_fname)
        return;
    snprintf(path, size, "%s", info.dli_fname);
    char *dot = strrchr(path, '.');
    if (dot && strcmp(dot, ".so") == 0)
        *dot = 0;
    strncat(path, suffix, size - strlen(path) - 1);
}

static inline void stub_log(const char *entry, const char *const *params, int count)
{
    char path[4096];
    stub_file(path, sizeof path, ".calls");
    FILE *file = fopen(path, "a");
    if (!file)
        return;
    fputs(entry, file);
    for (int i = 0; i < count; ++i)
        fprintf(file, "\t%s", params[i]);
    fputc('\n', file);
    fclose(file);
}

static inline void stub_answer(kumbrex_text_list *answer, const char *entry)
{
    char path[4096];
    char line[4096];
    stub_file(path, sizeof path, ".answer");
    FILE *file = fopen(path, "r");
    const size_t length = strlen(entry);
    while (file && fgets(line, sizeof line, file)) {
        line[strcspn(line, "\r\n")] = 0;
        if (strncmp(line, entry, length) != 0 || line[length] != '\t')
            continue;
        for (char *element = line + length + 1;;) {
            char *tab = strchr(element, '\t');
            if (tab)
                *tab = 0;
            answer->append(answer, element);
            if (!tab)
                break;
            element = tab + 1;
        }
        fclose(file);
        return;
    }
    if (file)
        fclose(file);
    answer->append(answer, "Error");
    answer->append(answer, "Нет ответа");
}

/* An entry of the list form: logs its parameters and answers its line. */
#define STUB_LIST_ENTRY(name)                                                                                 \
    void name(kumbrex_text_list *answer, uintptr_t window, const char *const *params, int count)            \
    {                                                                                                        \
        (void)window;                                                                                        \
        stub_log(#name, params, count);                                                                      \
        stub_answer(answer, #name);                                                                          \
    }
