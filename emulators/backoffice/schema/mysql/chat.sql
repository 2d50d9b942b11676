CREATE TABLE chat (
  id int(11) NOT NULL,
  from_ap int(11) DEFAULT NULL,
  to_ap int(11) DEFAULT NULL,
  from_employee int(11) DEFAULT NULL,
  to_employee int(11) DEFAULT NULL,
  msg text DEFAULT NULL,
  dt datetime DEFAULT NULL,
  viewed int(11) DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB
