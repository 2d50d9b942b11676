#pragma once

#include <QString>
#include <QStringList>

// The card-terminal library "POS_Terminal.dll" of the program folder ("Smart POS Terminal" in the payment dialog).

using TPOSTerminal_ParamStrings = QStringList;
using TPOSTerminal_ResultStrings = QStringList;

// The last parameters handed to the library and its last answer, kept for the run.
extern TPOSTerminal_ParamStrings pos_terminal_params;
extern TPOSTerminal_ResultStrings pos_terminal_result;

// Loads the library of that full path and resolves both entries (cleared first); true when both are there. A file
// that does not load is told in a message; no file or no entry answers false silently.
bool load_pos_terminal_dll(const QString &dll_path);

// The entries of the loaded library; each answers at least two elements, element 0 "Error" on failure.
// Parser: [setting text, total, cloud host] -> [reference, payment code]; Payd: [setting text, reference].
TPOSTerminal_ResultStrings pos_terminal_parser(const TPOSTerminal_ParamStrings &params);
TPOSTerminal_ResultStrings pos_terminal_payd(const TPOSTerminal_ParamStrings &params);
