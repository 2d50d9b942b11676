#pragma once

#include "platform/ProgramLibrary.h"
#include "platform/print_driver.h"

#include <QString>
#include <QStringList>

#include <memory>

// The fiscal print-driver library "PrintDriver.dll" of the program folder as one load found it: unloaded when this
// goes, so each check reads the library afresh.
struct TPrintDriverLibrary
{
    std::unique_ptr<ProgramLibrary> library;   // nullptr when the file is missing or does not load
    print_driver_setting_t *print_driver_setting_op = nullptr;
    print_driver_operation_t *print_driver_operation = nullptr;
};

// Loads the library of that Windows-style path and resolves both entries, a missing one nullptr.
TPrintDriverLibrary load_print_driver_dll(const QString &dll_path);

// The library's own settings dialog: its answer ("Error" and why, or another element 0 and a text for the user);
// empty without a library that loads or without the entry. The library is unloaded again as the answer comes.
QStringList print_driver_settings();

// Prints and registers the saved order's check through the library: a sale (operation "sale") or any other
// operation; the fiscal number goes into d_ofd_numbers on the caller's transaction. "ok" also for a number that
// could not be stored (the check stands, after a message); empty without a library that loads; otherwise why not.
QString print_check_on_print_driver(int order_id, const QString &operation);
