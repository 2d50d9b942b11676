CREATE TABLE t_time_price_items (
  id int(11) NOT NULL,
  timepriceid int(11) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  price double DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
