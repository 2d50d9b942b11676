#pragma once

#include <QString>
#include <QStringList>

// The payment-service library "Senim.dll" of the program folder ("Senim" in the payment dialog).

using TSenim_ParamStrings = QStringList;
using TSenim_ResultStrings = QStringList;

// The last parameters handed to the library and its last answer, kept for the run.
extern TSenim_ParamStrings senim_params;
extern TSenim_ResultStrings senim_result;

// Loads the library of that full path and resolves its three entries (cleared first); true only when all three are
// there. A file that does not load is told in the screen log; no file or no entry answers false silently.
bool load_senim_dll(const QString &dll_path);

// The entries of the loaded library. Parser and Payd answer at least two elements, element 0 "Error" on failure.
// Parser: [order number, total] -> [_, reference]; Payd: [reference, total].
TSenim_ResultStrings senim_parser(const TSenim_ParamStrings &params);
TSenim_ResultStrings senim_payd(const TSenim_ParamStrings &params);
// The service's login prompt, for the settings window's test; false when the library has no such entry.
bool senim_set_login_data();
