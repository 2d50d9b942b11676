#pragma once

#include "TestBackoffice.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sodium.h>

// Tools the back-office emulator serves, signed with a key pair of the test's own that the workstation is told to
// trust ("launcher_public_key").
class TSignedTools
{
public:
    // The start of a test program: the key pair, the emulator with the long-lived modules, the program folder.
    bool open(TestBackoffice &backoffice)
    {
        if (!init() || !backoffice.open())
            return false;
        program_dir = resolve_program_dir();
        return QDir().mkpath(program_dir);
    }

    // Before each test: the emulator cleared, and the workstation fetching its tools there and trusting the key.
    bool reset(TestBackoffice &backoffice) const
    {
        if (!backoffice.reset())
            return false;
        set_registry_value("launcher_public_key", publicKeyHex());
        set_registry_value("local_exe_url", backoffice.url());
        return true;
    }

    bool init()
    {
        if (sodium_init() < 0)
            return false;
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        return crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                                   reinterpret_cast<unsigned char *>(secretKey.data()))
            == 0;
    }

    QString publicKeyHex() const { return QString::fromLatin1(publicKey.toHex()); }

    QByteArray sign(const QByteArray &data) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }

    // The file and its signature in the emulator's tools folder; a bad signature is one of other content.
    bool publish(const QString &folder, const QString &name, const QByteArray &content, bool goodSignature = true) const
    {
        return write(folder + "/" + name, content)
            && write(folder + "/" + name + ".sig", sign(goodSignature ? content : QByteArray("something else")));
    }

private:
    static bool write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    QByteArray publicKey, secretKey;
};
