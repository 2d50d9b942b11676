#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Statements and write transactions on a connection the caller hands in (a worker's own connection, or the main
// connection on the main thread). Failures throw std::runtime_error with the driver's text.

bool is_sqlite_connection(const QSqlDatabase &db);

// Prepares and runs one statement with its values bound in order.
QSqlQuery run_bound(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {});

// A statement prepared once and run with new values as often as needed.
class TPreparedStatement
{
public:
    TPreparedStatement(const QSqlDatabase &db, const QString &statement);
    QSqlQuery &run(const QVariantList &values);
    QString text() const { return statement; }

private:
    QString statement;
    QSqlQuery query;
};

// A write transaction on the connection, rolled back unless committed. On the main connection it goes through the
// database module's own routines; elsewhere SQLite takes the write lock at once (BEGIN IMMEDIATE).
class TConnectionTransaction
{
public:
    explicit TConnectionTransaction(const QSqlDatabase &db);
    ~TConnectionTransaction();
    TConnectionTransaction(const TConnectionTransaction &) = delete;
    TConnectionTransaction &operator=(const TConnectionTransaction &) = delete;

    void commit();
    // Bulk writes: commits and begins anew once the transaction has held the write lock for about 50 ms, so that
    // other connections never wait long.
    void keep_short();

private:
    void begin();
    void finish(const char *statement);
    bool on_main_connection() const;

    QSqlDatabase db;
    bool open = false;
    QElapsedTimer held;
};
