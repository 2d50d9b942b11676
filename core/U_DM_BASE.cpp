/*
 * Looks up the two named connections, reads and writes options as rows of c_base, and runs
 * transaction statements. The option methods use the connection they are handed; the transaction
 * methods go through the global DM_BASE, which must be set first. A failed read throws, a failed
 * write is logged, and a failed transaction statement returns false.
 */
#include "core/U_DM_BASE.h"

#include "core/U_MAIN.h"
#include "core/kumbrexLogs.h"

#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

TDM_BASE *DM_BASE = nullptr;

TDM_BASE::TDM_BASE(QObject *parent) : QObject(parent) {}

QSqlDatabase TDM_BASE::dbConnect() const
{
    // The false keeps this lookup from opening a closed connection.
    return QSqlDatabase::database("dbConnect", false);
}

QSqlDatabase TDM_BASE::dbLogs() const
{
    return QSqlDatabase::database("dbLogs", false);
}

QString TDM_BASE::get_option(const QString &key_name, const QString &defaultValue, const QSqlDatabase &connect)
{
    QSqlQuery query(connect);
    query.prepare("SELECT key_value FROM c_base WHERE key_name=?");
    query.addBindValue(key_name);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    // The default replaces a missing row only; a row with an empty value returns that empty text.
    return query.next() ? query.value(0).toString() : defaultValue;
}

void TDM_BASE::set_option(const QString &key_name, const QString &value, const QSqlDatabase &connect)
{
    QSqlQuery query(connect);
    query.prepare("UPDATE c_base SET key_value=? WHERE key_name=?");
    query.addBindValue(value);
    query.addBindValue(key_name);
    // The insert runs only after an update that succeeded and touched no row, so a failed update
    // keeps its error for the log below.
    if (query.exec() && query.numRowsAffected() == 0) {
        query.prepare("INSERT INTO c_base (key_name,key_value) VALUES (?,?)");
        query.addBindValue(key_name);
        query.addBindValue(value);
        query.exec();
    }
    if (query.lastError().isValid())
        write_screen_log(query.lastError().text());
}

namespace {
bool run_transaction_statement(const QString &statement)
{
    QSqlQuery query(DM_BASE->dbConnect());
    return query.exec(statement);
}
}

bool TDM_BASE::start_transaction()
{
    // Any base_type other than "mysql", an empty one included, takes the SQLite form.
    return run_transaction_statement(base_type == "mysql" ? "START TRANSACTION" : "BEGIN IMMEDIATE TRANSACTION");
}

bool TDM_BASE::commit_transaction()
{
    return run_transaction_statement("COMMIT");
}

bool TDM_BASE::rollback_transaction()
{
    return run_transaction_statement("ROLLBACK");
}
