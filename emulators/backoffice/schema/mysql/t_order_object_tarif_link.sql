CREATE TABLE t_order_object_tarif_link (
  id int(11) NOT NULL AUTO_INCREMENT,
  object_id int(11) DEFAULT NULL,
  dt datetime DEFAULT NULL,
  order_id int(11) DEFAULT NULL,
  tarifid int(11) DEFAULT NULL,
  dt_stop datetime DEFAULT NULL,
  PRIMARY KEY (id),
  UNIQUE KEY object_id (object_id)
) ENGINE=InnoDB
