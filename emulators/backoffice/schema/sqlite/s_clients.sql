CREATE TABLE s_clients (
  id INTEGER NOT NULL,
  parentid INTEGER,
  isgroup INTEGER,
  name TEXT,
  shtrih TEXT,
  birthday DATETIME,
  photo TEXT,
  mark_deleted INTEGER DEFAULT 0,
  info TEXT,
  email TEXT,
  idout INTEGER,
  phone TEXT,
  address TEXT,
  search_client_name TEXT,
  search_client_phone TEXT,
  search_client_address TEXT,
  PRIMARY KEY (id)
)
