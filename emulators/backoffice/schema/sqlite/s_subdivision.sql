CREATE TABLE s_subdivision (
  id INTEGER NOT NULL,
  name TEXT,
  printerid INTEGER,
  PRIMARY KEY (id)
)
