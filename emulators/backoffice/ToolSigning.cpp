/*
 * Places a program in the tools folder together with a detached Ed25519 signature over its bytes.
 * The source is read whole, the secret key is loaded or made beside the folder, and the copy and
 * its signature are written from the same buffer, so the signature covers exactly the bytes
 * copied. A failure at any step fills the caller's error text and gives an empty result.
 */
#include "emulators/backoffice/ToolSigning.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace {

bool write_file(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions)
{
    // QSaveFile writes to a temporary file and commit renames it, so a failed write leaves an
    // existing target as it was. The permissions are set before commit, so the file takes its
    // final name with them already in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    file.setPermissions(permissions);
    return file.commit();
}

// The secret key, made and stored on first use.
QByteArray secret_key(const QString &path, QString *error)
{
    QFile stored(path);
    if (stored.open(QIODevice::ReadOnly)) {
        const QByteArray key = stored.readAll();
        // A stored key of the wrong length is an error and is not replaced, since a new key would
        // no longer match the public key already given out.
        if (key.size() == crypto_sign_SECRETKEYBYTES)
            return key;
        *error = "the signing key " + path + " is damaged";
        return {};
    }
    QByteArray public_key(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray key(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(public_key.data()),
                        reinterpret_cast<unsigned char *>(key.data()));
    if (!write_file(path, key, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = "cannot write the signing key " + path;
        return {};
    }
    return key;
}

}

QString ToolSigning::sign_tool(const QString &tools_folder, const QString &file, QString *error)
{
    if (sodium_init() < 0) {
        *error = "libsodium cannot start";
        return {};
    }
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + file;
        return {};
    }
    const QByteArray data = source.readAll();
    QDir().mkpath(tools_folder);
    // The key goes into the parent of the tools folder: for "/data/local_exe" that is
    // "/data/tool_signing.key". The mkpath before it also creates that parent, which the first key
    // write needs.
    const QByteArray key = secret_key(QFileInfo(tools_folder).absolutePath() + "/tool_signing.key", error);
    if (key.isEmpty())
        return {};
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
                         reinterpret_cast<const unsigned char *>(key.constData()));
    const QString target = QDir(tools_folder).filePath(QFileInfo(file).fileName());
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The copy takes the source's permissions, so an executable program stays executable.
    if (!write_file(target, data, source.permissions()) || !write_file(target + ".sig", signature, readable)) {
        *error = "cannot write " + target;
        return {};
    }
    QByteArray public_key(crypto_sign_PUBLICKEYBYTES, '\0');
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(public_key.data()),
                                 reinterpret_cast<const unsigned char *>(key.constData()));
    return QString::fromLatin1(public_key.toHex());
}
