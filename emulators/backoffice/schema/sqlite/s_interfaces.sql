CREATE TABLE s_interfaces (
  id int PRIMARY KEY NOT NULL,
  name TEXT,
  value int DEFAULT 0,
  mark_deleted int DEFAULT 0
)
