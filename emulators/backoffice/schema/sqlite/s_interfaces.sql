CREATE TABLE s_interfaces (
  id INTEGER NOT NULL,
  name TEXT,
  value INTEGER,
  PRIMARY KEY (id)
)
