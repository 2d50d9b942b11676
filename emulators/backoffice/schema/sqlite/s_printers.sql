CREATE TABLE s_printers (
  id INTEGER NOT NULL,
  name TEXT,
  sysname TEXT,
  PRIMARY KEY (id)
)
