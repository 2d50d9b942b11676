CREATE TABLE s_objects (
  id INTEGER NOT NULL,
  name TEXT,
  servicepercent INTEGER,
  locationid INTEGER,
  PRIMARY KEY (id)
)
