CREATE TABLE s_shtrih (
  id INTEGER NOT NULL,
  itemid INTEGER,
  shtrih TEXT,
  price REAL,
  measureid INTEGER,
  PRIMARY KEY (id)
)
