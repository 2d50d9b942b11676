CREATE TABLE t_receipt (
  id INTEGER NOT NULL,
  documentid INTEGER,
  parentid INTEGER,
  isgroup INTEGER,
  dt DATETIME,
  itemid INTEGER,
  measureid INTEGER,
  specificationid INTEGER,
  multip REAL,
  quantity REAL,
  price REAL,
  total REAL,
  PRIMARY KEY (id)
)
