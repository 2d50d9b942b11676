CREATE TABLE t_tarifs (
  id int(11) NOT NULL,
  tarifid int(11) DEFAULT NULL,
  `interval` int(11) DEFAULT NULL,
  price double DEFAULT NULL,
  timeStart_tar time DEFAULT NULL,
  timeEnd_tar time DEFAULT NULL,
  mon int(11) DEFAULT NULL,
  tue int(11) DEFAULT NULL,
  wed int(11) DEFAULT NULL,
  thu int(11) DEFAULT NULL,
  fri int(11) DEFAULT NULL,
  sat int(11) DEFAULT NULL,
  sun int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
