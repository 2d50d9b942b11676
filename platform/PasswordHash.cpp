#include "platform/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <sodium.h>

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int defaultIterations = 100000;
constexpr int keyBytes = 32;
constexpr int saltBytes = 16;
constexpr int maxIterations = 10000000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              keyBytes);
}

}

QString PasswordHash::make(const QString &password)
{
    QByteArray salt(saltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), saltBytes / 4);
    return QStringList{scheme, QString::number(defaultIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, defaultIterations).toBase64())}
        .join('$');
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (!ok || iterations < 1 || iterations > maxIterations || salt.isEmpty() || expected.size() != keyBytes)
        return false;
    const QByteArray key = derive(password, salt, iterations);
    return sodium_memcmp(key.constData(), expected.constData(), keyBytes) == 0;
}
