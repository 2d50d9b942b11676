CREATE TABLE t_employee_interface (
  id int PRIMARY KEY NOT NULL,
  employeeid int DEFAULT NULL,
  rollid int DEFAULT NULL
)
