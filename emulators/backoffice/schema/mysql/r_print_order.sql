CREATE TABLE r_print_order (
  id int(11) NOT NULL AUTO_INCREMENT,
  orderid int(11) DEFAULT NULL,
  status int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
