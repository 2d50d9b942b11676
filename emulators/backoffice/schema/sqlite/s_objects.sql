CREATE TABLE s_objects (
  id int PRIMARY KEY NOT NULL,
  name TEXT,
  servicepercent int DEFAULT -1,
  locationid int DEFAULT NULL
)
