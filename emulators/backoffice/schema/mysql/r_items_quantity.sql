CREATE TABLE r_items_quantity (
  id int(11) NOT NULL AUTO_INCREMENT,
  itemid int(11) DEFAULT NULL,
  barcode varchar(50) DEFAULT NULL,
  quantity int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
