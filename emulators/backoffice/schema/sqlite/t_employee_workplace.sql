CREATE TABLE t_employee_workplace (
  id INTEGER NOT NULL,
  employeeid INTEGER,
  wpid INTEGER,
  PRIMARY KEY (id)
)
