CREATE TABLE t_order_price_type (
  id int(11) NOT NULL AUTO_INCREMENT,
  orderid int(11) NOT NULL,
  isgroup int(11) DEFAULT NULL,
  pricetypeid int(11) DEFAULT NULL,
  parentid int(11) NOT NULL DEFAULT 0,
  sum double DEFAULT NULL,
  sum_client double DEFAULT NULL,
  PRIMARY KEY (id),
  KEY orderid (orderid)
) ENGINE=InnoDB
