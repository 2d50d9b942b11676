#pragma once

#include <QString>
#include <QStringList>

// The stand-in for the label scales' loader program: it takes "WRITE <scales> <file>" as a real loader does,
// checks the goods file (Windows-1251, the header line, 17 fields a line) and instead of sending each PLU writes
// it, or why it was refused, into its journal. The devices settings file's group "ScalesCommunications" with
// "fail=<text>" makes it refuse the whole load with that text, as scales that do not answer.
namespace SimulatedLabelScales {

inline const QString driver = QStringLiteral("ScalesCommunications");

// $XDG_DATA_HOME/KUMBREX/ScalesCommunications.journal.
QString journalPath();

// Runs one load with the program's arguments (without the program name), the file read from the current folder;
// answers the exit code: 0 when every line was loaded, 1 when the load or a line was refused.
int run(const QStringList &arguments);

}
