CREATE TABLE r_prices_types (
  id int(11) NOT NULL,
  itemid int(11) DEFAULT NULL,
  pricetypeid int(11) DEFAULT NULL,
  price double DEFAULT NULL,
  dt datetime DEFAULT NULL,
  PRIMARY KEY (id),
  KEY itemid (itemid)
) ENGINE=InnoDB
