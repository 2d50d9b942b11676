CREATE TABLE r_print_order (
  id INTEGER NOT NULL,
  orderid INTEGER,
  status INTEGER,
  PRIMARY KEY (id)
)
