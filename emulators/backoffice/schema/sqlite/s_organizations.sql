CREATE TABLE s_organizations (
  id INTEGER NOT NULL,
  name TEXT,
  PRIMARY KEY (id)
)
