CREATE TABLE s_combo_groups (
  id INTEGER NOT NULL,
  name TEXT,
  price REAL,
  mincount INTEGER,
  maxcount INTEGER,
  defaultitem INTEGER,
  itemid INTEGER,
  PRIMARY KEY (id)
)
