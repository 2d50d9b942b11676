CREATE TABLE s_printers (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  sysname varchar(255) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
