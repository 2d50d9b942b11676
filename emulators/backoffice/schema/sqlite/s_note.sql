CREATE TABLE s_note (
  id INTEGER NOT NULL,
  name TEXT,
  itemid INTEGER,
  PRIMARY KEY (id)
)
