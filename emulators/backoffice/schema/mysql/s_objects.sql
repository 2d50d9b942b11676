CREATE TABLE s_objects (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  servicepercent int(11) DEFAULT -1,
  locationid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
