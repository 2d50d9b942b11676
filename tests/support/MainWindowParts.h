#pragma once

#include "core/mainwin/U_MAIN.h"

#include <QtTest>

// A component of the main window found by its object name (the window keeps its components to itself).
template <typename T> T *main_part(const char *name, QWidget *window = FM_MAIN)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("main window has no component %s", name);
    return found;
}
