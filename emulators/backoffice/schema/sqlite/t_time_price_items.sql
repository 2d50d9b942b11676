CREATE TABLE t_time_price_items (
  id INTEGER NOT NULL,
  timepriceid INTEGER,
  itemid INTEGER,
  price REAL,
  PRIMARY KEY (id)
)
