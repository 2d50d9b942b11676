CREATE TABLE s_type_inout (
  id INTEGER NOT NULL,
  name TEXT,
  PRIMARY KEY (id)
)
