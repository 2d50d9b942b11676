CREATE TABLE t_receipt (
  id int(11) NOT NULL,
  documentid int(11) DEFAULT NULL,
  parentid int(11) DEFAULT NULL,
  isgroup int(11) DEFAULT NULL,
  dt datetime DEFAULT NULL,
  itemid int(11) DEFAULT NULL,
  measureid int(11) DEFAULT NULL,
  specificationid int(11) DEFAULT NULL,
  multip double DEFAULT NULL,
  quantity double DEFAULT NULL,
  price double DEFAULT NULL,
  total double DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
