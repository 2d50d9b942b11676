CREATE TABLE r_client_sum (
  id int(11) NOT NULL,
  clientid int(11) DEFAULT NULL,
  idap int(11) DEFAULT NULL,
  summa double DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
