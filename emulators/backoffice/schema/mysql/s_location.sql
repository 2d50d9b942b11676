CREATE TABLE s_location (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  pointid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
