CREATE TABLE t_discount_items (
  id INTEGER NOT NULL,
  discountid INTEGER,
  itemid INTEGER,
  servicepercent INTEGER,
  discountpercent INTEGER,
  PRIMARY KEY (id)
)
