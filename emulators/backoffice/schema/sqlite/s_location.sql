CREATE TABLE s_location (
  id INTEGER NOT NULL,
  name TEXT,
  pointid INTEGER,
  PRIMARY KEY (id)
)
