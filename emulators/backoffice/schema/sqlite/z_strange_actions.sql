CREATE TABLE z_strange_actions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  descr TEXT,
  orderid INTEGER,
  itemid INTEGER,
  dt DATETIME,
  order_value REAL,
  action INTEGER,
  change_id INTEGER,
  empid INTEGER,
  idlink INTEGER
)
