CREATE TABLE c_key_bindings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  key_name TEXT,
  key_value TEXT,
  key_system TEXT,
  form TEXT,
  action TEXT
)
