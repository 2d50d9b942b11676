CREATE TABLE s_interfaces (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  value int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
