CREATE TABLE s_request_status (
  id INTEGER NOT NULL,
  name TEXT,
  PRIMARY KEY (id)
)
