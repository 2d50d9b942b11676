CREATE TABLE t_object_tarif (
  id INTEGER NOT NULL,
  idobject INTEGER,
  tarifid INTEGER,
  PRIMARY KEY (id)
)
