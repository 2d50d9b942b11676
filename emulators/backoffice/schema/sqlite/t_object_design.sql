CREATE TABLE t_object_design (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  objectid int DEFAULT NULL,
  name TEXT,
  x int DEFAULT 0,
  y int DEFAULT 0,
  status varchar(10) DEFAULT '0',
  object_h int DEFAULT 0,
  object_w int DEFAULT 0,
  object_shape int DEFAULT 0,
  UNIQUE (objectid)
)
