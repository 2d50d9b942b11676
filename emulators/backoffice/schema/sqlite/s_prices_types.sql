CREATE TABLE s_prices_types (
  id INTEGER NOT NULL,
  name TEXT,
  PRIMARY KEY (id)
)
