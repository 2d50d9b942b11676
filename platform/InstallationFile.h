#pragma once

#include <QString>

// The installation file "kumbrex_install.ini" in the program folder: the deployment's defaults that are not built
// into the program (the settings password, the MySQL password of the connection wizard). The installer writes it;
// the workstation copies a value into its protected settings when the setting is still empty, and then drops it.
namespace InstallationFile {

QString path(const QString &program_folder);

// The value of a key of the file, or an empty text when the file or the key is missing.
QString value(const QString &program_folder, const QString &key);

// Takes the key's line out of the file; the file goes when no value is left. False when the file could not be
// rewritten (it then stays as it was).
bool remove(const QString &program_folder, const QString &key);

}
