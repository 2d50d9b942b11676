#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// A gift certificate sold or used by an order, "update_t_certificates.php": "001" when accepted.
TScriptAnswer update_t_certificates(TBackofficeStore &store, const TScriptRequest &request);

// A write-off of a client's deposit, "set_deposit.php": lowers the client's d_balance_total.deposit by the value and
// answers "ok".
TScriptAnswer set_deposit(TBackofficeStore &store, const TScriptRequest &request);
