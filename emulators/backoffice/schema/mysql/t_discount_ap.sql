CREATE TABLE t_discount_ap (
  id int(11) NOT NULL,
  discountid int(11) DEFAULT NULL,
  apid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
