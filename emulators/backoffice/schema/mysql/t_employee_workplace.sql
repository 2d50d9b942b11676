CREATE TABLE t_employee_workplace (
  id int(11) NOT NULL,
  employeeid int(11) DEFAULT NULL,
  wpid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
