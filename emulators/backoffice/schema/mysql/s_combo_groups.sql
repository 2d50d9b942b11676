CREATE TABLE s_combo_groups (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  price double DEFAULT NULL,
  mincount int(11) DEFAULT NULL,
  maxcount int(11) DEFAULT NULL,
  defaultitem int(11) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
