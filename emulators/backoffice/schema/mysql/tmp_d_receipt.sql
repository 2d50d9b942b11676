CREATE TABLE tmp_d_receipt (
  id int(11) NOT NULL,
  idout int(11) DEFAULT NULL,
  idlink int(11) DEFAULT NULL,
  dt datetime DEFAULT NULL,
  employeeid int(11) DEFAULT NULL,
  conducted int(11) DEFAULT NULL,
  organizationid int(11) DEFAULT NULL,
  clientid int(11) DEFAULT NULL,
  warehouseid int(11) DEFAULT NULL,
  type_inout int(11) DEFAULT NULL,
  total double DEFAULT NULL,
  note text DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
