CREATE TABLE s_pictures (
  id int(11) NOT NULL,
  itemid int(11) DEFAULT NULL,
  name varchar(255) DEFAULT NULL,
  picture mediumtext DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
