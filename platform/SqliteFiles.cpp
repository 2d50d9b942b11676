#include "platform/SqliteFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

const char *const companions[] = {"", "-wal", "-shm"};

bool anyExists(const QString &path)
{
    for (const char *suffix : companions)
        if (QFile::exists(path + suffix))
            return true;
    return false;
}

}

bool SqliteFiles::isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N}_\\-][\\p{L}\\p{N}_.\\-]*$"));
    return plain.match(name).hasMatch();
}

bool SqliteFiles::rename(const QString &from, const QString &to)
{
    if (anyExists(to) || !QFile::rename(from, to))
        return false;
    for (const char *suffix : {"-wal", "-shm"})
        if (QFile::exists(from + suffix) && !QFile::rename(from + suffix, to + suffix)) {
            // Never leave the database without its log: put the moved files back.
            for (const char *moved : companions)
                if (QFile::exists(to + moved))
                    QFile::rename(to + moved, from + moved);
            return false;
        }
    return true;
}

QString SqliteFiles::setAside(const QString &path, const QString &prefix)
{
    if (!QFile::exists(path))
        return QString();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString target = prefix + QString::number(QRandomGenerator::global()->bounded(100000));
        if (anyExists(target))
            continue;
        // A free name that still cannot be taken means the file cannot move at all.
        return rename(path, target) ? target : QString();
    }
    return QString();
}
