CREATE TABLE s_items_plu (
  id INTEGER NOT NULL,
  item_id INTEGER,
  name TEXT,
  PRIMARY KEY (id)
)
