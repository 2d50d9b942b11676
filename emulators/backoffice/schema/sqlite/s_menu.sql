CREATE TABLE s_menu (
  id INTEGER NOT NULL,
  name TEXT,
  PRIMARY KEY (id)
)
