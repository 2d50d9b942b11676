CREATE TABLE s_time_price (
  id INTEGER NOT NULL,
  name TEXT,
  datebegin DATETIME,
  dateend DATETIME,
  timestart TIME,
  timeend TIME,
  one INTEGER,
  two INTEGER,
  three INTEGER,
  four INTEGER,
  five INTEGER,
  six INTEGER,
  seven INTEGER,
  PRIMARY KEY (id)
)
