CREATE TABLE s_combo_items (
  id INTEGER NOT NULL,
  itemid INTEGER,
  price REAL,
  printer INTEGER,
  idcombogroup INTEGER,
  PRIMARY KEY (id)
)
