CREATE TABLE t_discount_ap (
  id INTEGER NOT NULL,
  discountid INTEGER,
  apid INTEGER,
  PRIMARY KEY (id)
)
