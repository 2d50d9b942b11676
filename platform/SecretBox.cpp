/*
 * Seals bytes into Base64 text and opens them again with a key kept in a file of the user's data
 * folder. Both protect and unprotect go through loadOrCreateKey, which reads the file on each call
 * and creates it when it is not there. The mutex orders the threads of one process; between
 * processes the link() call decides whose key is kept.
 */
#include "platform/SecretBox.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <stdexcept>

namespace {

QMutex keyMutex;

QString keyFilePath()
{
    return SecretBox::userDataFolder() + "/secret.key";
}

// Reads the key file, creating it once; O_EXCL makes two creators agree on one key.
QByteArray loadOrCreateKey()
{
    QMutexLocker lock(&keyMutex);
    // sodium_init answers 1 when the library is already initialised, so only a negative answer is
    // a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    QDir().mkpath(SecretBox::userDataFolder());
    const QByteArray path = QFile::encodeName(keyFilePath());
    for (int attempt = 0; attempt < 50; ++attempt) {
        int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            QByteArray key(crypto_secretbox_KEYBYTES, '\0');
            const ssize_t got = ::read(fd, key.data(), key.size());
            ::close(fd);
            // A short read means the key is not complete yet; with 2 ms a try, the 50 attempts
            // wait about 100 ms before giving up.
            if (got == key.size())
                return key;
            usleep(2000); // another process is still writing it
            continue;
        }
        // The process id keeps two processes from writing the same temporary file.
        const QByteArray temp = path + ".tmp" + QByteArray::number(getpid());
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            throw std::runtime_error("the key file of the protected settings cannot be written");
        QByteArray key(crypto_secretbox_KEYBYTES, '\0');
        randombytes_buf(key.data(), key.size());
        // The key is complete and synced before link() gives it its final name. A process that
        // loses the race goes round the loop and reads the winner's key.
        const bool written = ::write(fd, key.constData(), key.size()) == key.size() && ::fsync(fd) == 0;
        ::close(fd);
        // link() never replaces an existing file: the first writer's key wins.
        const bool linked = written && ::link(temp.constData(), path.constData()) == 0;
        ::unlink(temp.constData());
        if (linked)
            return key;
    }
    throw std::runtime_error("the key file of the protected settings cannot be read");
}

}

QString SecretBox::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/KUMBREX";
}

QString SecretBox::protect(const QByteArray &plain)
{
    const QByteArray key = loadOrCreateKey();
    // Nonce, authentication tag and cipher text lie in one buffer: 5 plain bytes give 24 + 16 + 5
    // = 45 bytes, or 60 Base64 characters.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A nonce must not repeat under one key, so each call draws a new one and equal inputs give
    // different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return QString::fromLatin1(out.toBase64());
}

QByteArray SecretBox::unprotect(const QString &sealed, bool *ok)
{
    *ok = false;
    const QByteArray in = QByteArray::fromBase64(sealed.toLatin1());
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything shorter would make the size of plain negative.
    if (in.size() < overhead)
        return {};
    const QByteArray key = loadOrCreateKey();
    QByteArray plain(in.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(in.constData());
    // The tag is verified here. A sealed empty input also gives an empty result, so callers must
    // look at ok and not at emptiness.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, in.size() - crypto_secretbox_NONCEBYTES,
                                   nonce, reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return {};
    *ok = true;
    return plain;
}
