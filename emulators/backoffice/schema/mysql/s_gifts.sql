CREATE TABLE s_gifts (
  id int(11) NOT NULL,
  levelid int(11) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  quantity double DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
