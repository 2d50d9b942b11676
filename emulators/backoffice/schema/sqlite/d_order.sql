CREATE TABLE d_order (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  objectid int DEFAULT 0,
  printed int DEFAULT 0,
  closed int DEFAULT 0
)
