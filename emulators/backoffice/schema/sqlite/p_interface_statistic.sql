CREATE TABLE p_interface_statistic (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  interface_name TEXT,
  interface int DEFAULT NULL,
  lastaction datetime DEFAULT NULL
)
