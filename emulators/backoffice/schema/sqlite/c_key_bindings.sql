CREATE TABLE c_key_bindings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  key_name TEXT,
  key_value TEXT,
  key_system TEXT,
  form TEXT,
  action TEXT
);
CREATE INDEX c_key_bindings_form_key ON c_key_bindings (form, key_system);
