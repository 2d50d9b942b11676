#pragma once

#include <QString>

// The one message and question box; true only when the user chose "Да".
bool show_message(const QString &text, const QString &mode = QString(), bool auto_close = false, int close_ms = 0,
                  int beep = 3, bool show_sync_warning = false);
