CREATE TABLE s_tarifs (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  interval_default int(11) DEFAULT NULL,
  price_default double DEFAULT NULL,
  dtstart datetime DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
