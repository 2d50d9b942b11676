CREATE TABLE d_changes (
  id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  employeeid int DEFAULT NULL,
  dtopen datetime DEFAULT NULL,
  dtclosed datetime DEFAULT NULL,
  idautomated_point int DEFAULT NULL,
  idworkplace int DEFAULT NULL,
  closed int NOT NULL DEFAULT 0,
  note text,
  idlink int DEFAULT NULL
)
