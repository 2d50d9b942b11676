CREATE TABLE s_pointurv (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  id_location int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
