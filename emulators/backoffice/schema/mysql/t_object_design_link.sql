CREATE TABLE t_object_design_link (
  id int(11) NOT NULL AUTO_INCREMENT,
  orderid int(11) DEFAULT NULL,
  objectid int(11) DEFAULT NULL,
  PRIMARY KEY (id),
  UNIQUE KEY order_object (orderid,objectid)
) ENGINE=InnoDB
