CREATE TABLE s_clients (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  mark_deleted int(11) DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB
