CREATE TABLE s_clients (
  id int(11) NOT NULL,
  parentid int(11) DEFAULT NULL,
  isgroup int(11) DEFAULT NULL,
  name varchar(255) DEFAULT NULL,
  shtrih varchar(255) DEFAULT NULL,
  birthday datetime DEFAULT NULL,
  photo varchar(255) DEFAULT NULL,
  mark_deleted int(11) DEFAULT 0,
  info text DEFAULT NULL,
  email varchar(255) DEFAULT NULL,
  idout int(11) DEFAULT NULL,
  phone varchar(255) DEFAULT NULL,
  address varchar(255) DEFAULT NULL,
  search_client_name varchar(255) DEFAULT NULL,
  search_client_phone varchar(255) DEFAULT NULL,
  search_client_address varchar(255) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
