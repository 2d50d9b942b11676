CREATE TABLE s_prices_types_link (
  id int(11) NOT NULL,
  clientid int(11) DEFAULT NULL,
  pricetypeid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB
