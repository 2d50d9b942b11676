CREATE TABLE t_employee_interface (
  id INTEGER NOT NULL,
  employeeid INTEGER,
  rollid INTEGER,
  PRIMARY KEY (id)
)
