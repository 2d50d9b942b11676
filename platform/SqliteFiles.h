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

}
