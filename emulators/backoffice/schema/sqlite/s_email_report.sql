CREATE TABLE s_email_report (
  id INTEGER NOT NULL,
  name TEXT,
  email TEXT,
  PRIMARY KEY (id)
)
