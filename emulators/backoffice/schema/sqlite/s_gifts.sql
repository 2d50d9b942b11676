CREATE TABLE s_gifts (
  id INTEGER NOT NULL,
  levelid INTEGER,
  itemid INTEGER,
  quantity REAL,
  PRIMARY KEY (id)
)
