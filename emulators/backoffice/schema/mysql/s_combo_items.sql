CREATE TABLE s_combo_items (
  id int(11) NOT NULL,
  itemid int(11) DEFAULT NULL,
  price double DEFAULT NULL,
  printer int(11) DEFAULT NULL,
  idcombogroup int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
