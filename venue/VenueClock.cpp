/*
 * Starts the venue clock on local time, read at each call.
 */
#include "venue/VenueClock.h"

std::function<QDateTime()> venue_clock = [] { return QDateTime::currentDateTime(); };
