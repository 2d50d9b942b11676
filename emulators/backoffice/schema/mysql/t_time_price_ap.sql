CREATE TABLE t_time_price_ap (
  id int(11) NOT NULL,
  timepriceid int(11) DEFAULT NULL,
  idautomatedpoint int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
