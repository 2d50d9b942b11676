#include "core/base/FormatSettings.h"

#include <QLocale>

#include <clocale>

TFormatSettings format_settings;

void set_format_settings()
{
    format_settings = TFormatSettings();
    // The C library writes and reads numbers with the decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
}

QString date_time_to_str(const QDateTime &moment)
{
    return QLocale::c().toString(moment, format_settings.short_date_format + ' ' + format_settings.long_time_format);
}
