CREATE TABLE s_interfaces (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  value int(11) DEFAULT 0,
  mark_deleted int(11) DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB
