CREATE TABLE s_shtrih (
  id int(11) NOT NULL,
  itemid int(11) DEFAULT NULL,
  shtrih varchar(255) DEFAULT NULL,
  price double DEFAULT NULL,
  measureid int(11) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY itemid (itemid)
) ENGINE=InnoDB
