CREATE TABLE s_employee (
  id int(11) NOT NULL,
  name varchar(255) DEFAULT NULL,
  isuser int(11) DEFAULT 0,
  isonline int(11) DEFAULT 0,
  lastaction int(11) DEFAULT NULL,
  password varchar(255) DEFAULT NULL,
  mark_deleted int(11) DEFAULT 0,
  e_itemservicepercent double DEFAULT NULL,
  e_itempercent double DEFAULT NULL,
  e_servicepercent double DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
