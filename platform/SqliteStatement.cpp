/*
 * Prepares one statement, keeps the UTF-8 bytes of its bound texts alive, and steps and resets it
 * on each run. Since a reset keeps the bindings, a caller looping over rows needs to bind only
 * what changes between runs.
 */
#include "platform/SqliteStatement.h"

#include "platform/SqliteConnection.h"

#include <sqlite3.h>

TSqliteStatement::TSqliteStatement(const QSqlDatabase &db, const QString &text) : handle(SqliteConnection::handle(db))
{
    if (!handle) {
        error = QSqlError("Driver not loaded", "Driver not loaded", QSqlError::ConnectionError);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    const int code = sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
        setError("Unable to execute statement", code);
        sqlite3_finalize(statement);
        statement = nullptr;
        return;
    }
    // One slot per placeholder; this size is also the limit that bindText checks positions
    // against.
    bound.resize(sqlite3_bind_parameter_count(statement));
}

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(statement);
}

void TSqliteStatement::bindText(int position, const QString &text)
{
    if (position < 0 || position >= bound.size()) {
        // The flag is not cleared again, so every later run fails too, without reaching SQLite.
        beyond = true;
        return;
    }
    if (text.isEmpty()) {
        sqlite3_bind_null(statement, position + 1);
        return;
    }
    // SQLite keeps the pointer until the placeholder is bound again, so the text stays held until then.
    QByteArray &held = bound[position];
    held = text.toUtf8();
    // SQLite counts placeholders from 1, hence position 0 binds number 1.
    sqlite3_bind_text(statement, position + 1, held.constData(), int(held.size()), SQLITE_STATIC);
}

bool TSqliteStatement::run()
{
    if (beyond) {
        error = QSqlError("Parameter count mismatch", QString(), QSqlError::StatementError);
        return false;
    }
    const int code = sqlite3_step(statement);
    const bool done = code == SQLITE_DONE || code == SQLITE_ROW;
    // The error is read before the reset, while it still describes the failed step.
    if (!done)
        setError("Unable to fetch row", sqlite3_extended_errcode(handle));
    sqlite3_reset(statement);
    return done;
}

void TSqliteStatement::setError(const QString &what, int code)
{
    // The texts Qt's driver gives, so that a failure reads the same whichever way the statement ran.
    error = QSqlError(what, QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError, QString::number(code));
}
