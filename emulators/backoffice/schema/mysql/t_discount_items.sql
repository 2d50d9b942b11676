CREATE TABLE t_discount_items (
  id int(11) NOT NULL,
  discountid int(11) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  servicepercent int(11) DEFAULT NULL,
  discountpercent int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
