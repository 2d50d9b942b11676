#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// The reports the back office computes for the workstation, one record per line, fields separated by ";". Each
// answers the lines a test set for its key (control "report_rows"), else the demo chain's rows, else "empty".
// "get_cash_report_data.php" (change_id, cash_id; key cash_id): cashid;cashname;inout_type;inout_name;sum_start;
// sum_in;sum_out;sum_end per article of the desk, the money documents of work_with_cash.php included.
TScriptAnswer get_cash_report_data(TBackofficeStore &store, const TScriptRequest &request);
// "get_dep_report_data.php" (workplaceid, idautomated_point; key idautomated_point): clid;fio;employ;depos;
// fromfront;dtime per deposit payment, the run's top-ups with channel 1.
TScriptAnswer get_dep_report_data(TBackofficeStore &store, const TScriptRequest &request);
// "get_material_report_data.php" (warehouseid; key warehouseid): the nineteen fields of a movement per item.
TScriptAnswer get_material_report_data(TBackofficeStore &store, const TScriptRequest &request);
