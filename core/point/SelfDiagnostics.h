#pragma once

#include <QtGlobal>

// The workstation's self-tests: ratings 0 (bad), 1 (good) and 2 (excellent).

// The database: the menu root with its stop-list marks, certificates and prices, and every order newest first with
// its joins, each read whole twice on the main connection.
int test_database_speed();
// The network: the sign-in and one post of the back office's test script.
int test_internet_speed();

// The ratings of the measured times.
int database_speed_rating(qint64 elapsed_ms);
int internet_speed_rating(bool answered_ok, qint64 elapsed_ms);
