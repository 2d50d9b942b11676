#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// The delivery requests "/front/php_local/request.php" on the store's df_request and tf_request, so that
// synchronisation brings them down; the action is the field "opearation". "get" answers the header object and one
// object per line, one a line, or {"type":"empty"}; "add" and "update" answer "ok", a line break and the request's
// id, or "error"; "update_status" answers {"type":"ok"} or {"type":"error"}.
TScriptAnswer request_script(TBackofficeStore &store, const TScriptRequest &request);

// The online shop's import "/company/ajax.php": the call stays in the request log; "ok".
TScriptAnswer shop_import(TBackofficeStore &store, const TScriptRequest &request);
