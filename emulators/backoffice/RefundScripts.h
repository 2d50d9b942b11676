#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// The refund search "return_local.php": the paid order of the signed-in point with that number, created on that
// day ("date", dd.MM.yyyy) or in that minute ("date2", dd.MM.yyyy hh:mm:00), as its header line and its lines; a
// code 101 to 104 when it cannot be answered.
TScriptAnswer return_local(TBackofficeStore &store, const TScriptRequest &request);
