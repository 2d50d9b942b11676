#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The pop-up notices of the point, read from the main connection; a failed query raises.

struct TPointNotice
{
    QString title;
    QString text;
};

// A notice for each of the point's bookings of today around now (within the booking reminder hours): the table as
// title; the start time, the minutes left when 30 or fewer, and the booking's note as text.
QList<TPointNotice> booking_reminders(const QDateTime &now);

// The tables whose paid time has run out.
struct TFinishedTariff
{
    QString table_name;
    // Its order is still open (neither closed nor printed); only these are told.
    bool order_open = false;
};
QList<TFinishedTariff> finished_tariffs();

// The number of chat messages held.
int chat_row_count();
