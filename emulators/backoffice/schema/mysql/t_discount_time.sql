CREATE TABLE t_discount_time (
  id int(11) NOT NULL,
  discountid int(11) DEFAULT NULL,
  datebegin datetime DEFAULT NULL,
  dateend datetime DEFAULT NULL,
  timestart time DEFAULT NULL,
  timeend time DEFAULT NULL,
  one int(11) DEFAULT NULL,
  two int(11) DEFAULT NULL,
  three int(11) DEFAULT NULL,
  four int(11) DEFAULT NULL,
  five int(11) DEFAULT NULL,
  six int(11) DEFAULT NULL,
  seven int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
