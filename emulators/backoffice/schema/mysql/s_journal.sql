CREATE TABLE s_journal (
  id int(11) NOT NULL AUTO_INCREMENT,
  idap int(11) DEFAULT NULL,
  dt_j datetime DEFAULT NULL,
  dtstart datetime DEFAULT NULL,
  dtend datetime DEFAULT NULL,
  authorid int(11) DEFAULT NULL,
  employeeid int(11) DEFAULT 0,
  objectid int(11) DEFAULT -1,
  clientid int(11) DEFAULT NULL,
  note text,
  color varchar(50) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY dt_j (dt_j)
) ENGINE=InnoDB
