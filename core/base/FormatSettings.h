#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

// The program-wide format settings: dates, times and numbers written as text.
struct TFormatSettings
{
    QChar date_separator = '.';
    QChar time_separator = ':';
    QChar decimal_separator = '.';
    QString short_date_format = "dd.MM.yyyy";
    QString long_date_format = "d MMMM yyyy 'г.'";
    QString short_time_format = "H:mm";
    QString long_time_format = "H:mm:ss";
};
extern TFormatSettings format_settings;

// Sets the program-wide format settings (and the C and Qt number locales to the decimal point).
void set_format_settings();

// A date and time as text: the short date, a blank and the long time.
QString date_time_to_str(const QDateTime &moment);
