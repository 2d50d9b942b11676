CREATE TABLE t_order_price_type (
  id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  orderid int NOT NULL,
  isgroup int DEFAULT NULL,
  pricetypeid int DEFAULT NULL,
  parentid int NOT NULL DEFAULT 0,
  sum double DEFAULT NULL,
  sum_client double DEFAULT NULL,
  UNIQUE (orderid, id)
)
