CREATE TABLE d_ofd_numbers (
  id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  order_id int NOT NULL,
  ofd_number varchar(100) DEFAULT NULL,
  cash_type varchar(50) DEFAULT NULL
)
