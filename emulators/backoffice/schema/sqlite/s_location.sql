CREATE TABLE s_location (
  id int PRIMARY KEY NOT NULL,
  name TEXT,
  pointid int DEFAULT NULL
)
