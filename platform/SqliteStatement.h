#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A writing statement prepared on an open SQLite connection and run through SQLite's C API. Binding a value there
// costs a fraction of what Qt's binding costs, which decides the speed of writes of many thousand rows. It reads no
// rows; it lives no longer than its connection.
class TSqliteStatement
{
public:
    // Prepares the statement; ok() tells whether it was, lastError() why not.
    TSqliteStatement(const QSqlDatabase &db, const QString &statement);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement &) = delete;
    TSqliteStatement &operator=(const TSqliteStatement &) = delete;

    bool ok() const { return statement != nullptr; }
    // Binds a text to the placeholder at position (counted from 0), an empty text as NULL.
    void bindText(int position, const QString &text);
    // Runs with the values bound so far; false with lastError() set when SQLite refused.
    bool run();
    const QSqlError &lastError() const { return error; }

private:
    sqlite3 *handle = nullptr;
    sqlite3_stmt *statement = nullptr;
    QList<QByteArray> bound;   // the bound texts, held until they are bound anew
    bool beyond = false;       // a value was bound past the last placeholder
    QSqlError error;

    void setError(const QString &what, int code);
};
