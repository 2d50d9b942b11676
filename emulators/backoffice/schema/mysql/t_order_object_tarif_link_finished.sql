CREATE TABLE t_order_object_tarif_link_finished (
  id int(11) NOT NULL AUTO_INCREMENT,
  orderid int(11) DEFAULT NULL,
  objectid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
