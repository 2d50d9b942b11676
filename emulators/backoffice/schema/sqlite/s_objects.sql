CREATE TABLE s_objects (
  id INTEGER NOT NULL,
  name TEXT,
  servicepercent INTEGER DEFAULT -1,
  locationid INTEGER,
  PRIMARY KEY (id)
)
