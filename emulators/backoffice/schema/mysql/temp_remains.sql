CREATE TABLE temp_remains (
  id int(11) NOT NULL AUTO_INCREMENT,
  item_id int(11) NOT NULL,
  quantity double NOT NULL DEFAULT 0,
  warehouseid int(11) NOT NULL,
  parentid int(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY item_warehouse (item_id, warehouseid)
) ENGINE=InnoDB
