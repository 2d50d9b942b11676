CREATE TABLE s_objects (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  servicepercent int(11) DEFAULT NULL,
  locationid int(11) DEFAULT NULL,
  pos_port int(11) DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB
