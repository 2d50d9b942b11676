CREATE TABLE d_changes (
  id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  idautomated_point int DEFAULT NULL,
  closed int NOT NULL DEFAULT 0,
  idlink int DEFAULT NULL
)
