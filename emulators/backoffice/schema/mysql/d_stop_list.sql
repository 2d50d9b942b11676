CREATE TABLE d_stop_list (
  id int(11) NOT NULL AUTO_INCREMENT,
  menu_item_id int(11) DEFAULT NULL,
  employeeid int(11) DEFAULT NULL,
  apid int(11) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY menu_item_id (menu_item_id)
) ENGINE=InnoDB
