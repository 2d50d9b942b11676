CREATE TABLE temp_dep (
  id int(11) NOT NULL AUTO_INCREMENT,
  clid int(11) DEFAULT NULL,
  fio varchar(255) DEFAULT NULL,
  employ varchar(255) DEFAULT NULL,
  depos double DEFAULT NULL,
  fromfront int(11) DEFAULT NULL,
  dtime datetime DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
