CREATE TABLE s_giftlevels (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  itemcount double DEFAULT NULL,
  leveltype int(11) DEFAULT NULL,
  leveldiscountid int(11) DEFAULT NULL,
  pointscount double DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
