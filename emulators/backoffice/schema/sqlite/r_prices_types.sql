CREATE TABLE r_prices_types (
  id INTEGER NOT NULL,
  itemid INTEGER,
  pricetypeid INTEGER,
  price REAL,
  dt DATETIME,
  PRIMARY KEY (id)
)
