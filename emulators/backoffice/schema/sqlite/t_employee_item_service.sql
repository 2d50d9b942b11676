CREATE TABLE t_employee_item_service (
  id INTEGER NOT NULL,
  empid INTEGER,
  itemid INTEGER,
  percent REAL,
  PRIMARY KEY (id)
)
