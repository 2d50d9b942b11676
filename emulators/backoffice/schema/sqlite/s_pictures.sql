CREATE TABLE s_pictures (
  id INTEGER NOT NULL,
  itemid INTEGER,
  name TEXT,
  picture TEXT,
  PRIMARY KEY (id)
)
