/*
 * Holds the session globals with their start values, and two helpers that find the program folder
 * and read a stored setting as a number.
 */
#include "core/base/SessionState.h"

#include "core/base/RegistrySettings.h"

#include <QCoreApplication>

int current_emp_id = 0;
QString current_emp_name;
int current_interface = 0;
QString base_type;
QString program_dir;
QString version_string;
QString version_label;
QString build_date_text;
QBuffer *empty_picture_stream = nullptr;
int quality_visible = 0;
int sales_quantity_size = 18;
QString sqlite_file_name;
bool abnormal_last_exit = false;
QString cloud_host_prefix = QStringLiteral("http://cloud.kumbrex.");
QString cloud_region_suffix;
bool use_https = false;
bool pre_beta = false;
int off_sync = 0;
bool request_list_message = false;

QString resolve_program_dir()
{
    const QString overridden = qEnvironmentVariable("KUMBREX_PROGRAM_DIR");
    // A variable that is set but empty counts as absent.
    return overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
}

int registry_int(const QString &name, int fallback)
{
    bool ok = false;
    const int value = get_registry_value(name, QString()).trimmed().toInt(&ok);
    // The flag keeps a stored "0" apart from bad text: "0" gives 0, while "" or "abc" gives the
    // fallback.
    return ok ? value : fallback;
}
