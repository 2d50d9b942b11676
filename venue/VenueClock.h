#pragma once

#include <QDateTime>

#include <functional>

// The venue's "now" where the database's own clock is not asked: the hall map and its sessions, and the client
// picker's discount windows on SQLite (MySQL compares with the server's NOW()). Tests set it.
extern std::function<QDateTime()> venue_clock;
