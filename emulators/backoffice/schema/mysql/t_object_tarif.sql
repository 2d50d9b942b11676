CREATE TABLE t_object_tarif (
  id int(11) NOT NULL,
  idobject int(11) DEFAULT NULL,
  tarifid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
