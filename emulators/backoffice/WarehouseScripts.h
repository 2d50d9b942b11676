#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// The goods receipts "/company/warehouse/warehouse.php" on the store's d_receipt and t_receipt, so synchronisation
// brings them down: "save" stores a document with its line operations ("add", "change", "delete") and answers the
// stored header as "gridrow"; "get_document_table" answers a document's lines as "rows". A document, line or
// reference it does not hold answers "accept" "false" and changes nothing. New documents are numbered from 101 on.
TScriptAnswer warehouse(TBackofficeStore &store, const TScriptRequest &request);
