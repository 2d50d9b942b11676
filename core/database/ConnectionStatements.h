#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <stdexcept>

class TSqliteStatement;

// Statements and write transactions on a connection the caller hands in: a worker's own connection, or the main
// connection on the main thread. Failures throw std::runtime_error with the driver's text.

// The database kind, the one test of it: from a "base_type" setting ("sqlite", "mysql" or the older "mariaDB")
// or from a connection's driver.
enum class TDatabaseKind { Unknown, Sqlite, Mysql };
TDatabaseKind database_kind(const QString &base_type);
TDatabaseKind database_kind(const QSqlDatabase &db);
inline bool is_sqlite(const QSqlDatabase &db) { return database_kind(db) == TDatabaseKind::Sqlite; }
inline bool is_mysql_kind(const QString &base_type) { return database_kind(base_type) == TDatabaseKind::Mysql; }
inline bool is_sqlite_kind(const QString &base_type) { return database_kind(base_type) == TDatabaseKind::Sqlite; }

// The failure of a statement, with the driver's error for telling failures apart by their codes.
class ESqlFailure : public std::runtime_error
{
public:
    explicit ESqlFailure(const QSqlError &error);
    const QSqlError &error() const { return sqlError; }

private:
    QSqlError sqlError;
};

// Prepares and runs one statement with its values bound in order.
QSqlQuery run_query(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
// Runs a statement that takes no values as it is, unprepared and read forward only: structure scripts,
// transaction statements, whole-table reads.
QSqlQuery run_statement(const QSqlDatabase &db, const QString &statement);

// A statement prepared once and run with new values as often as needed.
class TPreparedStatement
{
public:
    TPreparedStatement(const QSqlDatabase &db, const QString &statement);
    // Binds values by position from the first placeholder on; answers the position after them.
    int bind(int first, const QVariantList &values);
    // Runs with the values bound so far.
    QSqlQuery &run();
    QSqlQuery &run(const QVariantList &values);

private:
    QSqlQuery query;
};

// A writing statement prepared once and run with new texts as often as needed: bulk writes of many thousand rows.
// On SQLite the texts go to SQLite's C API at once, as Qt's binding of a value costs more than its write.
class TWriteStatement
{
public:
    TWriteStatement(const QSqlDatabase &db, const QString &statement);
    ~TWriteStatement();
    // Binds texts by position from the first placeholder on, an empty text as NULL; answers the position after them.
    int bind(int first, const QStringList &texts);
    void run();

private:
    std::unique_ptr<TSqliteStatement> sqlite;
    std::optional<TPreparedStatement> other;
};

// A write transaction that rolls back unless committed. On the main connection it begins and ends only through
// the database module's start/commit/rollback routines; on a worker's own connection it runs the statements
// itself, an SQLite one with BEGIN IMMEDIATE. Bulk writes call statement_done() after each statement: once the
// transaction has held the write lock for about 50 ms it commits and begins anew, so the main thread never waits
// long for the lock. Beginning or committing fails with an exception; a failed commit is rolled back on
// destruction.
class TTransaction
{
public:
    explicit TTransaction(const QSqlDatabase &db);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;

    // Call after each statement: commits the chunk when its time is up.
    void statement_done();
    void commit();

private:
    void begin();

    QSqlDatabase db;
    bool main;
    bool open = false;
    QElapsedTimer held;
};
