CREATE TABLE s_types_of_payment (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  mark_deleted int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
