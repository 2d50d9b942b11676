CREATE TABLE t_discount_clients (
  id int(11) NOT NULL,
  discountid int(11) DEFAULT NULL,
  clientid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
