/* The report-template designer library "ReportsEditor.so" of the program folder. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Edits and saves the template file at template_path (UTF-16, NUL-terminated) in windows belonging to the
   application (the QApplication), and returns when the user closes the designer. */
typedef void ExtReport_Edit_t(void *application, const unsigned short *template_path);

#ifdef __cplusplus
}
#endif
