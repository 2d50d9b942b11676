#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// The global catalogue: the goods of a barcode as "name~price" lines, and an item of the catalogue created for the
// account, answered as "column~value" lines of its s_items row. Lines are separated by the two characters
// backslash and n; a refusal is "false~" and its message.
TScriptAnswer find_in_global(TBackofficeStore &store, const TScriptRequest &request);
TScriptAnswer add_in_back(TBackofficeStore &store, const TScriptRequest &request);

// Fills the catalogue when it is empty.
void seed_global_catalogue(TBackofficeStore &store);
