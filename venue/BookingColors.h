#pragma once

#include <QColor>
#include <QString>

// Colour texts as the bookings store them: named colours ("clRed", ...) and "$00BBGGRR".

// The text of a colour: its name when it has one, else "$00BBGGRR"; the untouched grey is stored as "clMaroon".
QString booking_color_text(const QColor &color);
// The colour of a text; an unreadable text gives the default.
QColor booking_color(const QString &text, const QColor &fallback);

// The grey a booking starts with.
QColor booking_default_color();
