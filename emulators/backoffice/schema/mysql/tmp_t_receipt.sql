CREATE TABLE tmp_t_receipt (
  id int(11) NOT NULL,
  documentid int(11) DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  quantity double DEFAULT NULL,
  measureid int(11) DEFAULT NULL,
  total double DEFAULT NULL,
  multip double DEFAULT NULL,
  is_saved int(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB
