CREATE TABLE df_request (
  id INTEGER NOT NULL,
  ap_id INTEGER,
  client_name TEXT,
  phone TEXT,
  address TEXT,
  note TEXT,
  status_id INTEGER,
  closed INTEGER,
  dt DATETIME,
  dt_create DATETIME,
  client_id INTEGER,
  create_ap_id INTEGER,
  emp_id INTEGER,
  order_id INTEGER,
  idlink TEXT,
  PRIMARY KEY (id)
)
