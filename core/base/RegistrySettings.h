#pragma once

#include <QString>

// Workstation settings (the registry): plain, protected or scrambled by name.
void set_registry_value(const QString &name, const QString &value);
QString get_registry_value(const QString &name, const QString &defaultValue);
void delete_registry_value(const QString &name);
QString registry_scramble(const QString &text, const QString &key, bool reverse);
