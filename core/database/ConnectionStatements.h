#pragma once

#include "core/sync/SyncStatements.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

// Statements and write transactions on a connection the caller hands in: a worker's own connection, or the main
// connection on the main thread. Failures throw std::runtime_error with the driver's text.

bool is_sqlite_connection(const QSqlDatabase &db);

// A statement prepared once and run with new values as often as needed.
class TPreparedStatement
{
public:
    TPreparedStatement(const QSqlDatabase &db, const QString &statement);
    QSqlQuery &run(const QVariantList &values);

private:
    QSqlQuery query;
};

// A write transaction for bulk writes, committed in chunks of about 50 ms and rolled back unless committed. On the
// main connection it goes through the database module's own transaction routines.
class TConnectionTransaction
{
public:
    explicit TConnectionTransaction(const QSqlDatabase &db);
    ~TConnectionTransaction();
    TConnectionTransaction(const TConnectionTransaction &) = delete;
    TConnectionTransaction &operator=(const TConnectionTransaction &) = delete;

    // Call after each statement: commits the chunk when its time is up.
    void statement_done();
    void commit();

private:
    void begin_main();

    std::optional<TChunkedTransaction> worker;   // on any connection but the main one
    bool main_open = false;
    QElapsedTimer held;
};
