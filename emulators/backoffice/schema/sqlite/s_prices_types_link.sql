CREATE TABLE s_prices_types_link (
  id INTEGER NOT NULL,
  clientid INTEGER,
  pricetypeid INTEGER,
  PRIMARY KEY (id)
)
