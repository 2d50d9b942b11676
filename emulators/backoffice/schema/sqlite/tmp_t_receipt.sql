CREATE TABLE tmp_t_receipt (
  id INTEGER NOT NULL,
  documentid INTEGER,
  itemid INTEGER,
  quantity REAL,
  measureid INTEGER,
  total REAL,
  multip REAL,
  is_saved INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
)
