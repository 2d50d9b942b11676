/*
 * Runs prepared SQL with positional values on a given connection and keeps a write transaction
 * open around such work. Both run_bound and TPreparedStatement pass through bind_and_run, so a
 * failed prepare or execution ends as an exception. TConnectionTransaction begins in its
 * constructor, and its open flag decides whether commit, keep_short and the destructor still have
 * something to end. Beginning and ending first ask whether the connection is the main one, which
 * goes through DM_BASE.
 */
#include "core/ConnectionStatements.h"

#include "core/U_DM_BASE.h"

#include <QSqlError>

#include <stdexcept>

namespace {

constexpr qint64 write_chunk_ms = 50;

[[noreturn]] void raise_error(const QSqlQuery &query)
{
    throw std::runtime_error(query.lastError().text().toStdString());
}

void bind_and_run(QSqlQuery &query, const QVariantList &values)
{
    // Positions count from 0, and a repeated run overwrites the bindings of the one before.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        raise_error(query);
}

}

bool is_sqlite_connection(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

QSqlQuery run_bound(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        raise_error(query);
    bind_and_run(query, values);
    return query;
}

TPreparedStatement::TPreparedStatement(const QSqlDatabase &db, const QString &statement)
    : statement(statement), query(db)
{
    if (!query.prepare(statement))
        raise_error(query);
}

QSqlQuery &TPreparedStatement::run(const QVariantList &values)
{
    bind_and_run(query, values);
    return query;
}

TConnectionTransaction::TConnectionTransaction(const QSqlDatabase &db) : db(db)
{
    begin();
}

TConnectionTransaction::~TConnectionTransaction()
{
    if (!open)
        return;
    // An exception leaving a destructor would terminate the process, so a failed rollback has to
    // end here.
    try {
        finish("ROLLBACK");
    } catch (...) {
        // The connection drops what it cannot roll back when it closes.
    }
}

bool TConnectionTransaction::on_main_connection() const
{
    return DM_BASE && db.connectionName() == DM_BASE->dbConnect().connectionName();
}

void TConnectionTransaction::begin()
{
    if (on_main_connection()) {
        if (!DM_BASE->start_transaction())
            throw std::runtime_error("START TRANSACTION");
    } else {
        run_bound(db, is_sqlite_connection(db) ? "BEGIN IMMEDIATE TRANSACTION" : "START TRANSACTION");
    }
    open = true;
    held.start();
}

// A failed COMMIT leaves the transaction open, for the destructor to roll back.
void TConnectionTransaction::finish(const char *statement)
{
    if (!on_main_connection()) {
        run_bound(db, statement);
    } else {
        // The DM_BASE routines report failure as false; it becomes the same exception type here,
        // with the statement as its text.
        const bool done = qstrcmp(statement, "COMMIT") == 0 ? DM_BASE->commit_transaction()
                                                            : DM_BASE->rollback_transaction();
        if (!done)
            throw std::runtime_error(statement);
    }
    open = false;
}

void TConnectionTransaction::commit()
{
    if (open)
        finish("COMMIT");
}

void TConnectionTransaction::keep_short()
{
    // A call at 49 ms returns, one at 50 ms commits and begin restarts the clock. Rows committed
    // here are beyond the destructor's rollback.
    if (!open || held.elapsed() < write_chunk_ms)
        return;
    finish("COMMIT");
    begin();
}
