CREATE TABLE d_changes (
  id int(11) NOT NULL AUTO_INCREMENT,
  employeeid int(11) DEFAULT NULL,
  dtopen datetime DEFAULT NULL,
  dtclosed datetime DEFAULT NULL,
  idautomated_point int(11) DEFAULT NULL,
  idworkplace int(11) DEFAULT NULL,
  closed int(11) NOT NULL DEFAULT 0,
  note text,
  idlink int(11) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY idautomated_point (idautomated_point)
) ENGINE=InnoDB
