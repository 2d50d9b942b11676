CREATE TABLE temp_cash (
  id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  cashid int DEFAULT NULL,
  cashname text DEFAULT NULL,
  inout_type int DEFAULT NULL,
  inout_name text DEFAULT NULL,
  sum_start double DEFAULT NULL,
  sum_in double DEFAULT NULL,
  sum_out double DEFAULT NULL,
  sum_end double DEFAULT NULL
)
