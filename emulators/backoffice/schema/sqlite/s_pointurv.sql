CREATE TABLE s_pointurv (
  id INTEGER NOT NULL,
  name TEXT,
  id_location INTEGER,
  PRIMARY KEY (id)
)
