#include "platform/InstallationFile.h"

#include <QFileInfo>
#include <QSettings>

QString InstallationFile::path(const QString &program_folder)
{
    return program_folder + "/kumbrex_install.ini";
}

QString InstallationFile::value(const QString &program_folder, const QString &key)
{
    const QString file = path(program_folder);
    if (!QFileInfo::exists(file))
        return QString();
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value("defaults/" + key).toString();
}
