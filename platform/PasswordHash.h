#pragma once

#include <QString>

// Salted slow one-way hashes of passwords kept for signing in without the server:
// "pbkdf2-sha256$<iterations>$<salt>$<key>", salt and key in Base64.
namespace PasswordHash {

QString make(const QString &password);

// False for a wrong password and for a stored text that is no hash of this form.
bool verify(const QString &password, const QString &stored);

}
