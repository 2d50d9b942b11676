CREATE TABLE t_discount_clients (
  id INTEGER NOT NULL,
  discountid INTEGER,
  clientid INTEGER,
  PRIMARY KEY (id)
)
