CREATE TABLE s_items_plu (
  id int(11) NOT NULL,
  item_id int(11) DEFAULT NULL,
  name varchar(50) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
