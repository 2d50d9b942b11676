CREATE TABLE d_balance_total (
  clientid int(11) DEFAULT NULL,
  id int(11) NOT NULL,
  points double DEFAULT NULL,
  deposit double DEFAULT NULL,
  PRIMARY KEY (id),
  UNIQUE KEY clientid (clientid)
) ENGINE=InnoDB
