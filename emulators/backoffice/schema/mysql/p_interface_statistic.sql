CREATE TABLE p_interface_statistic (
  id int(11) NOT NULL AUTO_INCREMENT,
  interface_name varchar(255) DEFAULT NULL,
  interface int(11) DEFAULT NULL,
  lastaction datetime DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
