#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>

// Statements of the synchronisation on the thread's own connection.
namespace SyncStatements {

// A table or column name quoted as an identifier in the manner of the connection's database kind.
QString identifier(const QSqlDatabase &db, const QString &name);

// The program is closing and has asked the running synchronisation to end.
bool interrupted();

}

// A write transaction for bulk writes, committed in chunks: once it has held the write lock for about 50 ms it
// commits and begins anew, so that the main thread never waits long for the lock. Rolled back unless committed;
// a failure throws std::runtime_error with the driver's text.
class TChunkedTransaction
{
public:
    explicit TChunkedTransaction(const QSqlDatabase &db);
    ~TChunkedTransaction();
    TChunkedTransaction(const TChunkedTransaction &) = delete;
    TChunkedTransaction &operator=(const TChunkedTransaction &) = delete;

    // Call after each statement: commits the chunk when its time is up.
    void statement_done();
    void commit();

private:
    void begin();

    QSqlDatabase db;
    bool open = false;
    QElapsedTimer held;
};
