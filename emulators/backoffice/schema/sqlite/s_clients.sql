CREATE TABLE s_clients (
  id int PRIMARY KEY NOT NULL,
  name TEXT,
  mark_deleted int DEFAULT 0
)
