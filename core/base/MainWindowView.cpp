/*
 * Defines the global view pointer, which starts as null.
 */
#include "core/base/MainWindowView.h"

TMainWindowView *main_window_view = nullptr;
