CREATE TABLE z_manage_msg (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  workplace_id INTEGER,
  change_id INTEGER,
  title_msg TEXT,
  msg TEXT,
  dt DATETIME,
  idlink INTEGER
)
