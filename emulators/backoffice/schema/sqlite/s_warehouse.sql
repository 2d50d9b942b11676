CREATE TABLE s_warehouse (
  id INTEGER NOT NULL,
  name TEXT,
  PRIMARY KEY (id)
)
