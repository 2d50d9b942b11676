#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

struct sqlite3;

// What every SQLite connection of the workstation gets when it opens: the MySQL-named functions that the
// shared statements use, WAL journaling with synchronous FULL (a crash never leaves half a transaction),
// the busy time-out (polled every millisecond), and an immediate read of the catalogue (the driver opens files lazily).
namespace SqliteConnection {

constexpr int busyTimeoutMs = 5000;

// Primary result codes the callers tell apart.
constexpr int codeCorrupt = 11;       // SQLITE_CORRUPT
constexpr int codeNotADatabase = 26;  // SQLITE_NOTADB

// A check run on a freshly opened file before anything is written to it; false counts as a damaged file.
using Verifier = std::function<bool(const QSqlDatabase &)>;

// Opens a QSQLITE connection whose database name is already set; on failure the connection is closed
// again and error holds the driver's error with its native code.
bool open(QSqlDatabase &db, QSqlError *error, const Verifier &verify = nullptr);

// The driver's handle of an open connection, nullptr otherwise.
sqlite3 *handle(const QSqlDatabase &db);

// Registers NOW, IF, IFNULL, CONCAT, DAYOFWEEK, HOUR, MINUTE and UPPER on the handle; false when SQLite refused.
bool registerMysqlFunctions(sqlite3 *handle);

// The primary SQLite result code of a driver error, -1 when the error carries none.
int primaryCode(const QSqlError &error);

// The file is not readable as a database: damaged, or not an SQLite file at all.
bool isDamaged(const QSqlError &error);

// True while the connection has a transaction open.
bool inTransaction(const QSqlDatabase &db);

}
