CREATE TABLE chat (
  id int PRIMARY KEY NOT NULL,
  from_ap int DEFAULT NULL,
  to_ap int DEFAULT NULL,
  from_employee int DEFAULT NULL,
  to_employee int DEFAULT NULL,
  msg TEXT,
  dt datetime DEFAULT NULL,
  viewed int DEFAULT 0
)
