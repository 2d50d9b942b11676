#include "platform/InstallationFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace {

// The key a line of the file sets, or an empty text for a section, a comment or a blank line.
QString line_key(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('[') || trimmed.startsWith(';') || trimmed.startsWith('#'))
        return QString();
    const qsizetype equals = trimmed.indexOf('=');
    return QString::fromUtf8(equals < 0 ? trimmed : trimmed.left(equals)).trimmed();
}

}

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

bool InstallationFile::remove(const QString &program_folder, const QString &key)
{
    QFile file(path(program_folder));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QByteArray kept;
    bool values_left = false;
    for (const QByteArray &line : lines) {
        const QString name = line_key(line);
        if (name == key)
            continue;
        values_left = values_left || !name.isEmpty();
        kept += line + '\n';
    }
    if (!values_left)
        return QFile::remove(file.fileName());
    kept.chop(1);
    // The rest are secrets too: the new file is the owner's alone before a byte is written.
    QSaveFile rewritten(file.fileName());
    if (!rewritten.open(QIODevice::WriteOnly)
        || !rewritten.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    rewritten.write(kept);
    return rewritten.commit();
}
