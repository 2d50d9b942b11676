CREATE TABLE d_stop_list (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  menu_item_id INTEGER,
  employeeid INTEGER,
  apid INTEGER
)
