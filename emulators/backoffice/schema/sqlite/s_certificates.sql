CREATE TABLE s_certificates (
  id INTEGER NOT NULL,
  name TEXT,
  itemid INTEGER,
  sum REAL,
  PRIMARY KEY (id)
)
