CREATE TABLE temp_remains (
  id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  item_id int NOT NULL,
  quantity double NOT NULL DEFAULT 0,
  warehouseid int NOT NULL,
  parentid int NOT NULL DEFAULT 0,
  UNIQUE (item_id, warehouseid, id)
)
