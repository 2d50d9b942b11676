CREATE TABLE s_employee (
  id int PRIMARY KEY NOT NULL,
  name TEXT,
  isuser int DEFAULT 0,
  isonline int DEFAULT 0,
  lastaction int DEFAULT NULL,
  password TEXT,
  mark_deleted int DEFAULT 0,
  e_itemservicepercent REAL DEFAULT NULL,
  e_itempercent REAL DEFAULT NULL,
  e_servicepercent REAL DEFAULT NULL
)
