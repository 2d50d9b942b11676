CREATE TABLE s_units_of_measurement (
  id INTEGER NOT NULL,
  name TEXT,
  PRIMARY KEY (id)
)
