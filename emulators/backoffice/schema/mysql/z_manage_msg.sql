CREATE TABLE z_manage_msg (
  id int(11) NOT NULL AUTO_INCREMENT,
  workplace_id int(11) DEFAULT NULL,
  change_id int(11) DEFAULT NULL,
  title_msg varchar(255) DEFAULT NULL,
  msg text,
  dt datetime DEFAULT NULL,
  idlink int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
