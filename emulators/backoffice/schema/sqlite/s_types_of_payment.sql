CREATE TABLE s_types_of_payment (
  id INTEGER NOT NULL,
  name TEXT,
  mark_deleted INTEGER,
  PRIMARY KEY (id)
)
