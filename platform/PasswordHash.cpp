/*
 * Turns a password into a self-describing text and checks a password against such a text. make
 * draws a fresh salt for each hash, so equal passwords give different texts. verify repeats the
 * derivation with the salt and count read from the text, so hashes made with another default count
 * still verify up to maxIterations.
 */
#include "platform/PasswordHash.h"

#include <QRandomGenerator>
#include <QStringList>

#include <sodium.h>

#include <cstring>

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int defaultIterations = 100000;
constexpr int keyBytes = 32;
constexpr int saltBytes = 16;
constexpr int maxIterations = 10000000;

// PBKDF2-HMAC-SHA256 for one output block; the keyed HMAC state is set up once and copied per round.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    static_assert(keyBytes == crypto_auth_hmacsha256_BYTES);
    // sodium_init may be called repeatedly; only a negative result is a failure, reported to the
    // caller as an empty key.
    if (sodium_init() < 0)
        return QByteArray();
    const QByteArray secret = password.toUtf8();
    crypto_auth_hmacsha256_state keyed;
    crypto_auth_hmacsha256_init(&keyed, reinterpret_cast<const unsigned char *>(secret.constData()),
                                size_t(secret.size()));
    unsigned char round[keyBytes];
    QByteArray key(keyBytes, '\0');
    auto *out = reinterpret_cast<unsigned char *>(key.data());
    // The block number 1, big-endian, follows the salt in the first round; one 32-byte block
    // already fills the key, so no second block is derived.
    const unsigned char firstBlock[4] = {0, 0, 0, 1};
    crypto_auth_hmacsha256_state state = keyed;
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(salt.constData()),
                                  size_t(salt.size()));
    crypto_auth_hmacsha256_update(&state, firstBlock, sizeof firstBlock);
    crypto_auth_hmacsha256_final(&state, round);
    std::memcpy(out, round, keyBytes);
    // Starts at 1 because the first round is done above: a count of 1 skips the loop, 100000 runs
    // it 99999 times. Each round hashes the previous one and is XORed into the key.
    for (int i = 1; i < iterations; ++i) {
        state = keyed;
        crypto_auth_hmacsha256_update(&state, round, keyBytes);
        crypto_auth_hmacsha256_final(&state, round);
        for (int j = 0; j < keyBytes; ++j)
            out[j] ^= round[j];
    }
    sodium_memzero(round, sizeof round);
    sodium_memzero(&keyed, sizeof keyed);
    sodium_memzero(&state, sizeof state);
    return key;
}

}

QString PasswordHash::make(const QString &password)
{
    QByteArray salt(saltBytes, '\0');
    // Fills the 16 bytes as four 32-bit words, so saltBytes must stay a multiple of 4.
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
    // The size check comes first because a failed derivation is empty; sodium_memcmp takes the
    // same time wherever the keys differ.
    return key.size() == keyBytes && sodium_memcmp(key.constData(), expected.constData(), keyBytes) == 0;
}
