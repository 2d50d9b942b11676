CREATE TABLE tmp_d_receipt (
  id INTEGER NOT NULL,
  idout INTEGER,
  idlink INTEGER,
  dt DATETIME,
  employeeid INTEGER,
  conducted INTEGER,
  organizationid INTEGER,
  clientid INTEGER,
  warehouseid INTEGER,
  type_inout INTEGER,
  total REAL,
  note TEXT,
  PRIMARY KEY (id)
)
