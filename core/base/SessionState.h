#pragma once

#include <QString>

class QBuffer;

// Session state of the core, held for the whole run.
extern int current_emp_id;
extern QString current_emp_name;
extern int current_interface;
extern QString base_type;            // "mysql" or "sqlite"
extern QString program_dir;          // folder of the program file, without a trailing separator
extern QString version_string;
extern QString version_label;
extern QString build_date_text;
extern QBuffer *empty_picture_stream;
extern int quality_visible;
extern int sales_quantity_size;
extern QString sqlite_file_name;
extern bool abnormal_last_exit;
extern QString cloud_host_prefix;
extern QString cloud_region_suffix;
extern bool use_https;
extern bool pre_beta;
extern int off_sync;
extern bool request_list_message;

// The folder of the program file; KUMBREX_PROGRAM_DIR overrides it (tests, scripts/run).
QString resolve_program_dir();

// A registry setting read as a whole number; the fallback when it is missing or not a number.
int registry_int(const QString &name, int fallback);
