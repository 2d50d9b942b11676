CREATE TABLE t_order_object_tarif_link_finished (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  orderid int DEFAULT NULL,
  objectid int DEFAULT NULL
)
