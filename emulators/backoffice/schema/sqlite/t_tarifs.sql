CREATE TABLE t_tarifs (
  id INTEGER NOT NULL,
  tarifid INTEGER,
  interval INTEGER,
  price REAL,
  timeStart_tar TIME,
  timeEnd_tar TIME,
  mon INTEGER,
  tue INTEGER,
  wed INTEGER,
  thu INTEGER,
  fri INTEGER,
  sat INTEGER,
  sun INTEGER,
  PRIMARY KEY (id)
)
