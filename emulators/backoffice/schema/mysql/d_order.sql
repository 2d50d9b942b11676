CREATE TABLE d_order (
  id int(11) NOT NULL AUTO_INCREMENT,
  objectid int(11) DEFAULT 0,
  printed int(11) DEFAULT 0,
  closed int(11) DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB
