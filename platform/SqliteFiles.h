#pragma once

#include <QString>

// Files of SQLite databases beside the program. A database file always moves together with its -wal and
// -shm files, and a move never replaces an existing file.
namespace SqliteFiles {

// A bare file name: letters, digits, "_", "-" and "."; no separator and no leading dot.
bool isPlainName(const QString &name);

// Renames the database file and its -wal and -shm files; false, with nothing moved, when a target exists
// or the move fails.
bool rename(const QString &from, const QString &to);

// Moves the database to prefix followed by a random number 0..99999 that no file uses yet; answers the new
// path, or an empty text when the file could not be moved.
QString setAside(const QString &path, const QString &prefix);

// Moves the database beside itself as "<path>.bak", or "<path>.bak.N" with the first N from 1 no file uses;
// answers the new path, or an empty text when the file could not be moved (a missing file included).
QString setAsideBackup(const QString &path);

// Copies the database with SQLite's online backup, the rows still in its WAL included, into a plain file at
// target (replaced when present) in rollback-journal mode, waiting up to busy_ms for locks; false with the reason
// in error.
bool backup(const QString &from, const QString &target, int busy_ms, QString *error);

}
