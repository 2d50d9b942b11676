#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sodium.h>

// Tools the back-office emulator serves, signed with a key pair of the test's own that the workstation is told to
// trust ("launcher_public_key").
class TSignedTools
{
public:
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
