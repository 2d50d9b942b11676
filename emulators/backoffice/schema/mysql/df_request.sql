CREATE TABLE df_request (
  id int(11) NOT NULL,
  ap_id int(11) DEFAULT NULL,
  client_name varchar(255) DEFAULT NULL,
  phone varchar(255) DEFAULT NULL,
  address varchar(255) DEFAULT NULL,
  note text DEFAULT NULL,
  status_id int(11) DEFAULT NULL,
  closed int(11) DEFAULT NULL,
  dt datetime DEFAULT NULL,
  dt_create datetime DEFAULT NULL,
  client_id int(11) DEFAULT NULL,
  create_ap_id int(11) DEFAULT NULL,
  emp_id int(11) DEFAULT NULL,
  order_id int(11) DEFAULT NULL,
  idlink varchar(19) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
