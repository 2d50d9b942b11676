CREATE TABLE tf_request (
  id INTEGER NOT NULL,
  requestid INTEGER,
  itemid INTEGER,
  quantity REAL,
  price REAL,
  sum REAL,
  note TEXT,
  PRIMARY KEY (id)
)
