CREATE TABLE r_client_sum (
  id INTEGER NOT NULL,
  clientid INTEGER,
  idap INTEGER,
  summa REAL,
  PRIMARY KEY (id)
)
