CREATE TABLE t_object_design (
  id int(11) NOT NULL AUTO_INCREMENT,
  objectid int(11) DEFAULT NULL,
  name varchar(255) DEFAULT NULL,
  x int(11) DEFAULT 0,
  y int(11) DEFAULT 0,
  status varchar(10) DEFAULT '0',
  object_h int(11) DEFAULT 0,
  object_w int(11) DEFAULT 0,
  object_shape int(11) DEFAULT 0,
  PRIMARY KEY (id),
  UNIQUE KEY objectid (objectid)
) ENGINE=InnoDB
