#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// Money put into or taken out of a workplace's till "work_with_cash.php": the document (doc_type "add" or "take",
// value a JSON object of texts) is kept among the documents under the kind of its doc_type; "ok", a line break and
// its number, else the reason.
TScriptAnswer work_with_cash(TBackofficeStore &store, const TScriptRequest &request);

// A client's deposit top-up "add_client_deposit.php": raises the deposit get_deposit.php answers by value; "ok",
// else the reason.
TScriptAnswer add_client_deposit(TBackofficeStore &store, const TScriptRequest &request);
