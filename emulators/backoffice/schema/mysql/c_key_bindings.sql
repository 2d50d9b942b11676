CREATE TABLE c_key_bindings (
  id int(11) NOT NULL AUTO_INCREMENT,
  key_name varchar(255) DEFAULT NULL,
  key_value varchar(50) DEFAULT NULL,
  key_system varchar(10) DEFAULT NULL,
  form varchar(50) DEFAULT NULL,
  action varchar(100) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY form_key (form, key_system)
) ENGINE=InnoDB
