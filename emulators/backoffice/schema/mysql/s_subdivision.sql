CREATE TABLE s_subdivision (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  printerid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
