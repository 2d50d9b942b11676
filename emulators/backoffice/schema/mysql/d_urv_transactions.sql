CREATE TABLE d_urv_transactions (
  id int(11) NOT NULL AUTO_INCREMENT,
  dt datetime DEFAULT NULL,
  state int(11) DEFAULT NULL,
  id_employee int(11) DEFAULT NULL,
  id_location int(11) DEFAULT NULL,
  id_pointurv int(11) DEFAULT NULL,
  dtedit datetime DEFAULT NULL,
  idlink int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
