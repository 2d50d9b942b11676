/*
 * Parses a public key from hex and verifies detached signatures with it. The empty array that
 * publicKeyFromHex gives for bad text fails the size check in verify, so it ends as false.
 */
#include "platform/SignatureCheck.h"

#include <sodium.h>

QByteArray SignatureCheck::publicKeyFromHex(const QString &hex)
{
    const QByteArray text = hex.trimmed().toLatin1();
    if (text.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return {};
    QByteArray key(crypto_sign_PUBLICKEYBYTES, '\0');
    size_t length = 0;
    // With no ignored characters and no end pointer, libsodium fails on the first character that
    // is not a hex digit.
    if (sodium_hex2bin(reinterpret_cast<unsigned char *>(key.data()), key.size(), text.constData(), text.size(),
                       nullptr, &length, nullptr)
            != 0
        || length != crypto_sign_PUBLICKEYBYTES)
        return {};
    return key;
}

bool SignatureCheck::verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // libsodium gets the signature and key as bare pointers and reads fixed sizes, so both lengths
    // must be checked first.
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}
