#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures (libsodium) of the files the workstation puts in place or starts.
namespace SignatureCheck {

// A public key written as 64 hex digits; empty when the text is not one.
QByteArray publicKeyFromHex(const QString &hex);

// True when signature is the 64-byte detached signature of data under the 32-byte public key.
bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

}
