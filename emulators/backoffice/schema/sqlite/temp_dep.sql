CREATE TABLE temp_dep (
  id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  clid int DEFAULT NULL,
  fio text DEFAULT NULL,
  employ text DEFAULT NULL,
  depos double DEFAULT NULL,
  fromfront int DEFAULT NULL,
  dtime datetime DEFAULT NULL
)
