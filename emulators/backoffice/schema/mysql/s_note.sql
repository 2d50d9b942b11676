CREATE TABLE s_note (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
