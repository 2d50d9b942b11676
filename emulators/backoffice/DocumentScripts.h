#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// The document upload "recieveDoc.php": it keeps what a workplace sends and answers each document's cloud id, the
// same id whenever the same document comes again.
TScriptAnswer recieve_doc(TBackofficeStore &store, const TScriptRequest &request);

// The stock report "get_remains_report_data.php" of a warehouse, from a report id on.
TScriptAnswer get_remains_report_data(TBackofficeStore &store, const TScriptRequest &request);

// The warehouse request "doc_request.php": keeps every request (its fields in their order) and answers "ok", a line
// break and the request document's number; "error" for a request without its header or lines.
TScriptAnswer doc_request(TBackofficeStore &store, const TScriptRequest &request);
