#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

#include <optional>

// The synchronisation scripts of the back office: the structure and change series, the table list, the table
// rows in the row text format and the deletion check.
TScriptAnswer actual_base_struct(TBackofficeStore &store, const TScriptRequest &request);
TScriptAnswer base_changes(TBackofficeStore &store, const TScriptRequest &request);
TScriptAnswer need_download(TBackofficeStore &store, const TScriptRequest &request);
TScriptAnswer get_data_to_local(TBackofficeStore &store, const TScriptRequest &request);
TScriptAnswer delete_rows(TBackofficeStore &store, const TScriptRequest &request);

// The control actions on the reference tables, for tests and benchmarks; nothing for any other action.
//   put_row     table, row (a JSON object with the id and the columns to set)
//   get_row     table, id: that row as a JSON object of its sent columns ("missing" without it)
//   delete_row  table, id
//   seed_large  items, clients, menu: that many goods, clients and menu entries of the demo point's menu;
//               menu_groups: the entries dealt out over that many groups (none: all at the top level)
//   reset_tables  the demo chain's reference data as the emulator starts with it
std::optional<TScriptAnswer> table_control_action(TBackofficeStore &store, const TScriptRequest &request);
