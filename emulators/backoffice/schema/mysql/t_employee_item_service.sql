CREATE TABLE t_employee_item_service (
  id int(11) NOT NULL,
  empid int(11) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  percent double DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
