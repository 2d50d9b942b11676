CREATE TABLE s_interfaces (
  id INTEGER NOT NULL,
  name TEXT,
  value INTEGER DEFAULT 0,
  mark_deleted INTEGER DEFAULT 0,
  PRIMARY KEY (id)
)
