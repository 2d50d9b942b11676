CREATE TABLE s_giftlevels (
  id INTEGER NOT NULL,
  name TEXT,
  itemid INTEGER,
  itemcount REAL,
  leveltype INTEGER,
  leveldiscountid INTEGER,
  pointscount REAL,
  PRIMARY KEY (id)
)
