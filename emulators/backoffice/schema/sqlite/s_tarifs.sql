CREATE TABLE s_tarifs (
  id INTEGER NOT NULL,
  name TEXT,
  itemid INTEGER,
  interval_default INTEGER,
  price_default REAL,
  dtstart DATETIME,
  PRIMARY KEY (id)
)
