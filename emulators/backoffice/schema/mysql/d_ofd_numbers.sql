CREATE TABLE d_ofd_numbers (
  id int(11) NOT NULL AUTO_INCREMENT,
  order_id int(11) NOT NULL,
  ofd_number varchar(100) DEFAULT NULL,
  cash_type varchar(50) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY order_id (order_id)
) ENGINE=InnoDB
