CREATE TABLE s_items_plu (
  id INTEGER NOT NULL,
  item_id INTEGER,
  PRIMARY KEY (id)
)
