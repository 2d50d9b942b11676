CREATE TABLE z_strange_actions (
  id int(11) NOT NULL AUTO_INCREMENT,
  descr varchar(255) DEFAULT NULL,
  orderid int(11) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  dt datetime DEFAULT NULL,
  order_value double DEFAULT NULL,
  action int(11) DEFAULT NULL,
  change_id int(11) DEFAULT NULL,
  empid int(11) DEFAULT NULL,
  idlink int(11) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY orderid_action (orderid, action)
) ENGINE=InnoDB
