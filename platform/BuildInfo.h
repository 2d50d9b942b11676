#pragma once

#include <QString>

// What the build stamps into the program. The text is generated at configure time into one source file of its
// own, so that a reconfigure recompiles that file alone.
QString program_version_text();   // "1.0.0.1"
QString build_date_stamp();       // "dd.MM.yyyy HH:mm", UTC
