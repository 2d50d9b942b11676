#pragma once

#include <QByteArray>
#include <QString>

// Per-user protection of stored secrets: libsodium secretbox under a random key kept in a file
// that only the user can read. Stands in for the operating system's per-user data protection.
namespace SecretBox {

// Folder of the per-user data of the workstation ($XDG_DATA_HOME/KUMBREX).
QString userDataFolder();

// Encrypts the bytes and answers them as Base64 text (nonce followed by the box).
QString protect(const QByteArray &plain);

// Gives the bytes back; ok is false when the text was not made by protect() under this user's key.
QByteArray unprotect(const QString &sealed, bool *ok);

}
