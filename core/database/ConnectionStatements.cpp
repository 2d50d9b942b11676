#include "core/database/ConnectionStatements.h"

#include "core/database/U_DM_BASE.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QThread>

#include <stdexcept>

namespace {

constexpr qint64 chunk_ms = 50;

// Only the main thread holds the main connection; a worker never looks it up.
bool is_main_connection(const QSqlDatabase &db)
{
    const QCoreApplication *app = QCoreApplication::instance();
    return DM_BASE && app && QThread::currentThread() == app->thread()
           && db.connectionName() == DM_BASE->dbConnect().connectionName();
}

}

bool is_sqlite_connection(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

TPreparedStatement::TPreparedStatement(const QSqlDatabase &db, const QString &statement) : query(db)
{
    if (!query.prepare(statement))
        throw std::runtime_error(query.lastError().text().toStdString());
}

QSqlQuery &TPreparedStatement::run(const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    return query;
}

TConnectionTransaction::TConnectionTransaction(const QSqlDatabase &db)
{
    if (is_main_connection(db))
        begin_main();
    else
        worker.emplace(db);
}

TConnectionTransaction::~TConnectionTransaction()
{
    if (main_open)
        DM_BASE->rollback_transaction();
}

void TConnectionTransaction::begin_main()
{
    if (!DM_BASE->start_transaction())
        throw std::runtime_error("START TRANSACTION");
    main_open = true;
    held.start();
}

void TConnectionTransaction::statement_done()
{
    if (worker) {
        worker->statement_done();
    } else if (held.elapsed() >= chunk_ms) {
        commit();
        begin_main();
    }
}

void TConnectionTransaction::commit()
{
    if (worker) {
        worker->commit();
        return;
    }
    // A failed commit leaves the transaction open, for the destructor to roll back.
    if (main_open && !DM_BASE->commit_transaction())
        throw std::runtime_error("COMMIT");
    main_open = false;
}
