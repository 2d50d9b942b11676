CREATE TABLE d_receipt (
  id INTEGER NOT NULL,
  idout INTEGER,
  idlink INTEGER,
  dt DATETIME,
  employeeid INTEGER,
  organizationid INTEGER,
  clientid INTEGER,
  warehouseid INTEGER,
  type_inout INTEGER,
  total REAL,
  note TEXT,
  conducted INTEGER,
  PRIMARY KEY (id)
)
