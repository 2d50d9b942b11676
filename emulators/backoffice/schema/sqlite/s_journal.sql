CREATE TABLE s_journal (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  idap int DEFAULT NULL,
  dt_j datetime DEFAULT NULL,
  dtstart datetime DEFAULT NULL,
  dtend datetime DEFAULT NULL,
  authorid int DEFAULT NULL,
  employeeid int DEFAULT 0,
  objectid int DEFAULT -1,
  clientid int DEFAULT NULL,
  note TEXT,
  color TEXT
)
