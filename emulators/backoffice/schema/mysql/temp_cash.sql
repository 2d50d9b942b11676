CREATE TABLE temp_cash (
  id int(11) NOT NULL AUTO_INCREMENT,
  cashid int(11) DEFAULT NULL,
  cashname varchar(255) DEFAULT NULL,
  inout_type int(11) DEFAULT NULL,
  inout_name varchar(255) DEFAULT NULL,
  sum_start double DEFAULT NULL,
  sum_in double DEFAULT NULL,
  sum_out double DEFAULT NULL,
  sum_end double DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
