/* Lists of texts exchanged with the libraries of the program folder. The workstation owns the list; a library
   adds its texts one by one through append, which copies them, so no memory crosses the library boundary. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kumbrex_text_list kumbrex_text_list;

struct kumbrex_text_list {
    /* Appends one UTF-8 text (NUL-terminated) at the end of the list. */
    void (*append)(kumbrex_text_list *list, const char *text);
    /* The workstation's own; a library leaves it alone. */
    void *owner;
};

#ifdef __cplusplus
}
#endif
