CREATE TABLE t_order_object_tarif_link (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  object_id int DEFAULT NULL,
  dt DATETIME DEFAULT NULL,
  order_id int DEFAULT NULL,
  tarifid int DEFAULT NULL,
  dt_stop DATETIME DEFAULT NULL,
  UNIQUE (object_id)
)
