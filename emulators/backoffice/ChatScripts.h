#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// A chat message "chat.php" (opearation "send", ap_from, ap_to or emp_to, msg): stored in the chat table under a
// new id and the current time, so that the download brings it back; {"type":"ok","id":…,"dt":"yyyy-MM-dd
// hh:mm:ss"}, else {"type":"error"}.
TScriptAnswer chat_script(TBackofficeStore &store, const TScriptRequest &request);
