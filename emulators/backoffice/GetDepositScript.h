#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// The client's deposit balance "get_deposit.php": the deposit of the client's d_balance_total row, "0" for none.
TScriptAnswer get_deposit(TBackofficeStore &store, const TScriptRequest &request);
