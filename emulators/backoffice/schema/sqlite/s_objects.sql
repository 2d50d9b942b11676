CREATE TABLE s_objects (
  id INTEGER NOT NULL,
  name TEXT,
  servicepercent INTEGER,
  locationid INTEGER,
  pos_port INTEGER DEFAULT 0,
  PRIMARY KEY (id)
)
