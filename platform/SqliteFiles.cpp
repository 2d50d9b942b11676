/*
 * Treats an SQLite database as a group of up to three files that must stay together. The two
 * set-aside functions look for a name at which none of the three exists, then leave the move to
 * rename, which tests the names again and undoes a move that stops halfway. The backup takes
 * another way: it reads the pages through SQLite instead of copying files.
 */
#include "platform/SqliteFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// The empty suffix stands for the database file itself, so one loop covers the whole group.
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
    // The first character class has no dot: "shop.db" passes, while ".db", "../shop" and an empty
    // name do not.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N}_\\-][\\p{L}\\p{N}_.\\-]*$"));
    return plain.match(name).hasMatch();
}

bool SqliteFiles::rename(const QString &from, const QString &to)
{
    // A stray "-wal" at the target is enough to refuse, because SQLite would take it for the log
    // of the database moved there.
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

QString SqliteFiles::setAsideBackup(const QString &path)
{
    if (!QFile::exists(path))
        return QString();
    const QString first = path + ".bak";
    if (!anyExists(first))
        return rename(path, first) ? first : QString();
    // With "shop.db.bak" and "shop.db.bak.1" taken, "shop.db" becomes "shop.db.bak.2".
    for (int n = 1; n < 10000; ++n) {
        const QString target = first + "." + QString::number(n);
        if (!anyExists(target))
            return rename(path, target) ? target : QString();
    }
    return QString();
}

bool SqliteFiles::backup(const QString &from, const QString &target, int busy_ms, QString *error)
{
    sqlite3 *source = nullptr;
    sqlite3 *copy = nullptr;
    int code = sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(source, busy_ms);
        sqlite3_busy_timeout(copy, busy_ms);
        sqlite3_backup *job = sqlite3_backup_init(copy, "main", source, "main");
        if (job) {
            // A lock held on the source is waited for up to the busy time.
            for (int waited = 0;; waited += 10) {
                // The -1 asks for all remaining pages in one step, so a retry follows only a lock,
                // not a partly finished pass.
                code = sqlite3_backup_step(job, -1);
                if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || waited >= busy_ms)
                    break;
                sqlite3_sleep(10);
            }
            // The job has to be finished before the copy can change its journal mode or be closed.
            sqlite3_backup_finish(job);
            // The copy stands alone: no WAL file belongs to it.
            if (code == SQLITE_DONE)
                code = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        } else {
            // A backup that cannot start leaves its error on the destination connection, not on
            // the source.
            code = sqlite3_errcode(copy);
        }
    }
    if (code != SQLITE_OK && error)
        *error = QString::fromUtf8(sqlite3_errstr(code));
    // Closing is needed even after a failed open, which can still leave a handle; a null one is
    // ignored.
    sqlite3_close(copy);
    sqlite3_close(source);
    return code == SQLITE_OK;
}
