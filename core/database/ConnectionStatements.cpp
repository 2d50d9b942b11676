/*
 * Runs SQL on a connection passed in by the caller and turns a failed prepare or exec into an
 * ESqlFailure. The free functions cover single statements; prepared ones are bound and rerun, and
 * bulk writes take either SQLite's own path or the Qt one, picked by the connection's driver.
 * TTransaction wraps such writes: its constructor begins, statement_done() splits long work into
 * chunks, and commit() has to be called before destruction or the current chunk is rolled back.
 */
#include "core/database/ConnectionStatements.h"

#include "core/database/U_DM_BASE.h"
#include "platform/SqliteStatement.h"

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>
#include <utility>

namespace {

// The time is looked at only between statements, so a single slow statement can hold the lock for
// longer than this.
constexpr qint64 chunk_ms = 50;
// Between a worker's chunks the write lock stays free this long, so that a connection polling in 1 ms steps gets it.
constexpr int lock_gap_ms = 2;

[[noreturn]] void raise_error(const QSqlQuery &query)
{
    throw ESqlFailure(query.lastError());
}

// Only the main thread holds the main connection; a worker never looks it up.
bool is_main_connection(const QSqlDatabase &db)
{
    const QCoreApplication *app = QCoreApplication::instance();
    return DM_BASE && app && QThread::currentThread() == app->thread()
           && db.connectionName() == DM_BASE->dbConnect().connectionName();
}

}

TDatabaseKind database_kind(const QString &base_type)
{
    if (base_type == QLatin1String("sqlite"))
        return TDatabaseKind::Sqlite;
    if (base_type == QLatin1String("mysql") || base_type == QLatin1String("mariaDB"))
        return TDatabaseKind::Mysql;
    return TDatabaseKind::Unknown;
}

TDatabaseKind database_kind(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return TDatabaseKind::Sqlite;
    if (driver == QLatin1String("QMYSQL"))
        return TDatabaseKind::Mysql;
    return TDatabaseKind::Unknown;
}

ESqlFailure::ESqlFailure(const QSqlError &error) : std::runtime_error(error.text().toStdString()), sqlError(error)
{
}

QSqlQuery run_statement(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(statement))
        raise_error(query);
    return query;
}

QSqlQuery run_query(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    TPreparedStatement prepared(db, statement);
    // run() answers a reference into prepared, which dies on return, so the query is moved out.
    return std::move(prepared.run(values));
}

TPreparedStatement::TPreparedStatement(const QSqlDatabase &db, const QString &statement) : query(db)
{
    if (!query.prepare(statement))
        raise_error(query);
}

int TPreparedStatement::bind(int first, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.bindValue(first++, value);
    return first;
}

QSqlQuery &TPreparedStatement::run()
{
    if (!query.exec())
        raise_error(query);
    return query;
}

QSqlQuery &TPreparedStatement::run(const QVariantList &values)
{
    bind(0, values);
    return run();
}

// Exactly one of sqlite and other is set from here on, and bind() and run() choose by testing
// sqlite.
TWriteStatement::TWriteStatement(const QSqlDatabase &db, const QString &statement)
{
    if (is_sqlite(db)) {
        sqlite = std::make_unique<TSqliteStatement>(db, statement);
        if (!sqlite->ok())
            throw ESqlFailure(sqlite->lastError());
    } else {
        other.emplace(db, statement);
    }
}

// unique_ptr needs the full type of TSqliteStatement to delete it, and the header only declares
// it.
TWriteStatement::~TWriteStatement() = default;

int TWriteStatement::bind(int first, const QStringList &texts)
{
    if (sqlite) {
        for (const QString &text : texts)
            sqlite->bindText(first++, text);
        return first;
    }
    QVariantList values;
    values.reserve(texts.size());
    for (const QString &text : texts)
        values << (text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
    return other->bind(first, values);
}

void TWriteStatement::run()
{
    if (!sqlite)
        other->run();
    else if (!sqlite->run())
        throw ESqlFailure(sqlite->lastError());
}

TTransaction::TTransaction(const QSqlDatabase &db) : db(db), main(is_main_connection(db))
{
    begin();
}

TTransaction::~TTransaction()
{
    if (!open)
        return;
    if (main) {
        DM_BASE->rollback_transaction();
    } else {
        // exec() reports a failure by its return value, so nothing is thrown out of the
        // destructor, as run_statement() could do.
        QSqlQuery query(db);
        query.exec("ROLLBACK");
    }
}

void TTransaction::begin()
{
    if (main) {
        if (!DM_BASE->start_transaction())
            throw std::runtime_error("START TRANSACTION");
    } else {
        // IMMEDIATE takes SQLite's write lock at once, so the chunk never fails half-way on a lock.
        run_statement(db, is_sqlite(db) ? "BEGIN IMMEDIATE" : "START TRANSACTION");
    }
    open = true;
    // Counted from when the lock is held, so waiting for it does not use up the chunk.
    held.start();
}

// At 30 ms this does nothing; at 62 ms it commits and begins anew. Chunks already committed stay
// in the database when a later one is rolled back.
void TTransaction::statement_done()
{
    if (held.elapsed() < chunk_ms)
        return;
    commit();
    if (!main)
        QThread::msleep(lock_gap_ms);
    begin();
}

void TTransaction::commit()
{
    if (!open)
        return;
    // A failed commit leaves the transaction open, for the destructor to roll back.
    if (main) {
        if (!DM_BASE->commit_transaction())
            throw std::runtime_error("COMMIT");
    } else {
        run_statement(db, "COMMIT");
    }
    open = false;
}
