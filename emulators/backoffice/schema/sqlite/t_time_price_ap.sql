CREATE TABLE t_time_price_ap (
  id INTEGER NOT NULL,
  timepriceid INTEGER,
  idautomatedpoint INTEGER,
  PRIMARY KEY (id)
)
