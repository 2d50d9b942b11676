CREATE TABLE d_urv_transactions (
  id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  dt datetime DEFAULT NULL,
  state int DEFAULT NULL,
  id_employee int DEFAULT NULL,
  id_location int DEFAULT NULL,
  id_pointurv int DEFAULT NULL,
  dtedit datetime DEFAULT NULL,
  idlink int DEFAULT NULL
)
