CREATE TABLE chat (
  id INTEGER NOT NULL,
  from_ap INTEGER,
  to_ap INTEGER,
  from_employee INTEGER,
  to_employee INTEGER,
  msg TEXT,
  dt DATETIME,
  viewed INTEGER DEFAULT 0,
  PRIMARY KEY (id)
)
