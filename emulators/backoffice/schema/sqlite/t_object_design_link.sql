CREATE TABLE t_object_design_link (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  orderid int DEFAULT NULL,
  objectid int DEFAULT NULL,
  UNIQUE (orderid, objectid)
)
