#include "core/sync/SyncStatements.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <stdexcept>

namespace {

constexpr int chunk_ms = 50;
// Between chunks the write lock stays free this long, so that a waiting connection polling in 1 ms steps gets it.
constexpr int lock_gap_ms = 2;

[[noreturn]] void raise(const QSqlError &error)
{
    throw std::runtime_error(error.text().toStdString());
}

}

QString SyncStatements::identifier(const QSqlDatabase &db, const QString &name)
{
    return db.driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

bool SyncStatements::interrupted()
{
    return QThread::currentThread()->isInterruptionRequested();
}

TChunkedTransaction::TChunkedTransaction(const QSqlDatabase &db) : db(db)
{
    begin();
}

TChunkedTransaction::~TChunkedTransaction()
{
    if (open) {
        QSqlQuery query(db);
        query.exec("ROLLBACK");
    }
}

void TChunkedTransaction::begin()
{
    // IMMEDIATE takes SQLite's write lock at once, so the chunk never fails half-way on a lock.
    QSqlQuery query(db);
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    if (!query.exec(sqlite ? "BEGIN IMMEDIATE" : "START TRANSACTION"))
        raise(query.lastError());
    open = true;
    held.start();
}

void TChunkedTransaction::statement_done()
{
    if (held.elapsed() < chunk_ms)
        return;
    commit();
    QThread::msleep(lock_gap_ms);
    begin();
}

void TChunkedTransaction::commit()
{
    if (!open)
        return;
    // A failed commit leaves the transaction open: the destructor rolls it back.
    QSqlQuery query(db);
    if (!query.exec("COMMIT"))
        raise(query.lastError());
    open = false;
}
