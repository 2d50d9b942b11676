#pragma once

#include "platform/ProgramLibrary.h"
#include "platform/pos_terminal.h"

#include <QString>
#include <QStringList>

// What the card-terminal and payment-service units share: their libraries stay loaded for the run (they may run
// threads of their own), and their entries exchange lists of texts.

// The entries of both libraries that take a parameter list; the two headers give them the same form.
using payment_entry_t = pos_terminal_entry_t;

// The library of that Windows-style path ("<program folder>/X.dll" is ".../X.so"), loaded once and kept; nullptr
// when it is not loaded. error is empty when there is no such file, else the loader's text.
ProgramLibrary *load_payment_library(const QString &dll_path, QString &error);

// "Ошибка загрузки "X.dll"..." CR LF and the loader's text.
QString payment_library_error(const QString &dll_name, const QString &error);

// Calls the entry with the main window's handle and the parameters; the answer has at least two elements, "Error"
// and a message when the entry of that name is missing. The parameters and the answer are also kept in last_params
// and last_result.
QStringList call_payment_entry(payment_entry_t *entry, const char *name, const QStringList &params,
                               QStringList &last_params, QStringList &last_result);
