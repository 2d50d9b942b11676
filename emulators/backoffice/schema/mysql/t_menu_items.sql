CREATE TABLE t_menu_items (
  id int(11) NOT NULL,
  menuid int(11) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  parentid int(11) DEFAULT NULL,
  isgroup int(11) DEFAULT NULL,
  name varchar(255) DEFAULT NULL,
  price double DEFAULT NULL,
  printer int(11) DEFAULT NULL,
  mark_deleted int(11) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY menuid (menuid),
  KEY menu_level (menuid, parentid),
  KEY menu_item (menuid, itemid)
) ENGINE=InnoDB
