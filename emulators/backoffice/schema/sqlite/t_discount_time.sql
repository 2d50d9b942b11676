CREATE TABLE t_discount_time (
  id INTEGER NOT NULL,
  discountid INTEGER,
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
