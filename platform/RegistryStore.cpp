/*
 * Keeps named text values in two INI files, one for each Key. Nothing stays open between calls:
 * read, write and remove each build their own QSettings on filePath, and write first makes sure
 * the folder and file exist. unitsToHex and unitsFromHex touch no file and only convert text.
 */
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace {

void restrictToUser(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}

QString RegistryStore::filePath(Key key)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kumbrex";
    return folder + (key == Key::Main ? "/Kumbrex.ini" : "/Kumbrex_launcher.ini");
}

bool RegistryStore::read(Key key, const QString &name, QString *value)
{
    QSettings settings(filePath(key), QSettings::IniFormat);
    const QVariant stored = settings.value(name);
    // A missing name gives an invalid QVariant and an unquoted comma list comes back as a
    // QStringList, so the type check refuses both and leaves value as it was.
    if (settings.status() != QSettings::NoError || stored.typeId() != QMetaType::QString)
        return false;
    *value = stored.toString();
    return true;
}

void RegistryStore::write(Key key, const QString &name, const QString &value)
{
    const QString path = filePath(key);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Made user-only before the first value is in it; later saves keep the file's permissions.
    QFile(path).open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(name, value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw std::runtime_error(("Не удалось записать параметр " + name).toStdString());
    }
    // The NewOnly open does not touch a file that already exists, so one with wider permissions is
    // narrowed here.
    restrictToUser(path);
}

void RegistryStore::remove(Key key, const QString &name)
{
    QSettings settings(filePath(key), QSettings::IniFormat);
    settings.remove(name);
    settings.sync();
}

QString RegistryStore::unitsToHex(const QString &text)
{
    QString out;
    out.reserve(text.size() * 4);
    for (QChar unit : text)
        out += QString::number(unit.unicode(), 16).rightJustified(4, '0');
    return out;
}

bool RegistryStore::unitsFromHex(const QString &hex, QString *text)
{
    if (hex.size() % 4 != 0)
        return false;
    QString out;
    out.reserve(hex.size() / 4);
    // Four digits make one unit: "0041042f" gives "A" and "Я". An empty hex gives an empty text
    // and true.
    for (int i = 0; i < hex.size(); i += 4) {
        bool ok = false;
        const uint unit = QStringView(hex).mid(i, 4).toUInt(&ok, 16);
        if (!ok)
            return false;
        out += QChar(char16_t(unit));
    }
    *text = out;
    return true;
}
