CREATE TABLE d_balance_total (
  clientid INTEGER,
  id INTEGER NOT NULL,
  points REAL,
  deposit REAL,
  PRIMARY KEY (id),
  UNIQUE (clientid)
)
