#pragma once

#include <QString>

// The two settings keys of the workstation as INI files in the per-user configuration folder:
// Software\Kumbrex is Kumbrex.ini, Software\Kumbrex_launcher is Kumbrex_launcher.ini.
namespace RegistryStore {

enum class Key { Main, Launcher };

QString filePath(Key key);

// Answers false when the value is missing or is not text.
bool read(Key key, const QString &name, QString *value);

// Throws std::runtime_error when the value cannot be written.
void write(Key key, const QString &name, const QString &value);

void remove(Key key, const QString &name);

// A text as hex of its UTF-16 units (four digits each), so that every unit survives an INI file or a command
// line; unitsFromHex answers false on anything else.
QString unitsToHex(const QString &text);
bool unitsFromHex(const QString &hex, QString *text);

}
