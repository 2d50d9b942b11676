/*
 * Stores named settings as text in a form picked by name: plain, protected by SecretBox, or
 * scrambled and written as hex. The setter and getter test the names in the same order, so reading
 * undoes the form that writing chose. Further name sets choose between the Launcher and the Main
 * key. A value that is missing, empty or cannot be decoded comes back as the caller's default.
 */
#include "core/base/RegistrySettings.h"

#include "platform/RegistryStore.h"
#include "platform/SecretBox.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Scrambling only obscures the values; the secrets are protected by the layer above.
const QString scrambleKey = QStringLiteral("kumbrexfrontofficekeyz");

// Adding or removing a name here changes how a value already stored under it is decoded.
const QSet<QString> plainNames = {"proxy_url",   "develop_url",      "local_version",  "auto_run",
                                  "FR_PORT_COM", "FR_PORT_BaudRate", "launcher_version", "server_version"};
const QSet<QString> launcherWrites = {"local_version", "auto_run", "launcher_version", "server_version"};
const QSet<QString> launcherReads = {"local_version", "auto_run", "launcher_version"};
const QSet<QString> passwordNames = {"pass", "base_user_pass", "settings_pwd", "atol_mode_password",
                                    "atol_x_password", "fr_port_access_code"};

// Session cookies are credentials on their own, so they are protected like the passwords.
bool isProtected(const QString &name)
{
    // Digits are required: cookie_7 is protected, while cookie_a falls through to scrambling.
    static const QRegularExpression cookie(QStringLiteral("^cookie_\\d+$"));
    return passwordNames.contains(name) || cookie.match(name).hasMatch();
}

QByteArray utf16Bytes(const QString &text)
{
    // Two bytes per UTF-16 unit in the machine's byte order, so "ab" gives 4 bytes.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

}

QString registry_scramble(const QString &text, const QString &key, bool reverse)
{
    QString out = text;
    for (int i = 0; i < out.size(); ++i) {
        // The shift starts at the key's second character: with a key of 3, i = 0 takes key.at(1)
        // and i = 2 wraps to key.at(0). The key must not be empty, since its size is the divisor.
        const char16_t shift = key.at((i + 1) % key.size()).unicode();
        const char16_t unit = out.at(i).unicode();
        // The cast wraps at 65536, which keeps the step reversible: 65535 shifted by 2 becomes 1,
        // and 1 minus 2 gives 65535 again.
        out[i] = QChar(char16_t(reverse ? unit - shift : unit + shift));
    }
    return out;
}

void set_registry_value(const QString &name, const QString &value)
{
    const auto key = launcherWrites.contains(name) ? RegistryStore::Key::Launcher : RegistryStore::Key::Main;
    QString stored;
    // An empty protected value is stored as empty text without encryption, and the getter then
    // answers with its default.
    if (plainNames.contains(name))
        stored = value;
    else if (isProtected(name))
        stored = value.isEmpty() ? QString() : SecretBox::protect(utf16Bytes(value));
    else
        // A scrambled text may hold units that an INI file cannot carry.
        stored = RegistryStore::unitsToHex(registry_scramble(value, scrambleKey, false));
    RegistryStore::write(key, name, stored);
}

QString get_registry_value(const QString &name, const QString &defaultValue)
{
    // An exception from the store or the decoding also ends as the default, so callers need no
    // handling of their own.
    try {
        const auto key = launcherReads.contains(name) ? RegistryStore::Key::Launcher : RegistryStore::Key::Main;
        QString stored;
        if (!RegistryStore::read(key, name, &stored) || stored.isEmpty())
            return defaultValue;
        QString value;
        if (plainNames.contains(name)) {
            value = stored;
        } else if (isProtected(name)) {
            bool ok = false;
            const QByteArray bytes = SecretBox::unprotect(stored, &ok);
            // An odd byte count cannot be whole UTF-16 units, so it counts as a failed decoding.
            if (!ok || bytes.size() % 2 != 0)
                return defaultValue;
            value = QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
        } else {
            QString scrambled;
            if (!RegistryStore::unitsFromHex(stored, &scrambled))
                return defaultValue;
            value = registry_scramble(scrambled, scrambleKey, true);
        }
        return value.isEmpty() ? defaultValue : value;
    } catch (...) {
        return defaultValue;
    }
}

void delete_registry_value(const QString &name)
{
    // Chooses by the write set, so the removal reaches the key that set_registry_value wrote to.
    RegistryStore::remove(launcherWrites.contains(name) ? RegistryStore::Key::Launcher : RegistryStore::Key::Main,
                          name);
}
