#pragma once

#include <QString>

// Shows line1 on the customer display's upper row and line2 on its lower one (each cut to the row's 20
// characters); with two_rows 1 each line runs along its own row. Nothing unless the workstation has a display; a
// failure only goes to the screen log.
void show_on_display(const QString &line1, const QString &line2, int two_rows);
