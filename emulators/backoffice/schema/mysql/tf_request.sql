CREATE TABLE tf_request (
  id int(11) NOT NULL,
  requestid int(11) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  quantity double DEFAULT NULL,
  price double DEFAULT NULL,
  sum double DEFAULT NULL,
  note varchar(255) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
