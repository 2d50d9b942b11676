CREATE TABLE s_certificates (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  sum double DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
