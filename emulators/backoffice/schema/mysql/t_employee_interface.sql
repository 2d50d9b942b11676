CREATE TABLE t_employee_interface (
  id int(11) NOT NULL,
  employeeid int(11) DEFAULT NULL,
  rollid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
