CREATE TABLE r_items_quantity (
  id INTEGER NOT NULL,
  itemid INTEGER,
  barcode TEXT,
  quantity INTEGER,
  PRIMARY KEY (id)
)
