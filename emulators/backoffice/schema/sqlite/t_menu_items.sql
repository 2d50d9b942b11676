CREATE TABLE t_menu_items (
  id INTEGER NOT NULL,
  menuid INTEGER,
  itemid INTEGER,
  parentid INTEGER,
  isgroup INTEGER,
  name TEXT,
  price REAL,
  printer INTEGER,
  mark_deleted INTEGER,
  PRIMARY KEY (id),
  UNIQUE (menuid, parentid, id),
  UNIQUE (menuid, itemid, id)
)
