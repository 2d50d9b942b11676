CREATE TABLE t_employee_workplace (
  id int PRIMARY KEY NOT NULL,
  employeeid int DEFAULT NULL,
  wpid int DEFAULT NULL
)
