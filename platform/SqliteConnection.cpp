#include "platform/SqliteConnection.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <string>

namespace {

struct DateTimeParts
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class TextCursor
{
public:
    TextCursor(const char *text, int size) : at(text), end(text + size) {}

    // Reads 1..maxDigits decimal digits.
    bool number(int maxDigits, int *value)
    {
        int digits = 0;
        *value = 0;
        while (at < end && digits < maxDigits && *at >= '0' && *at <= '9') {
            *value = *value * 10 + (*at++ - '0');
            ++digits;
        }
        return digits > 0;
    }
    bool take(const char *choices)
    {
        if (at < end)
            for (const char *c = choices; *c; ++c)
                if (*at == *c) {
                    ++at;
                    return true;
                }
        return false;
    }
    bool atEnd()
    {
        while (at < end && *at == ' ')
            ++at;
        return at == end;
    }

private:
    const char *at;
    const char *end;
};

// The date-time texts the workstation writes: year-month-day (with "-", "." or "/"), optionally followed by
// hours:minutes[:seconds[.fraction]] after a blank or "T".
bool parseDateTime(sqlite3_value *value, DateTimeParts *parts)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return false;
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    if (!text)
        return false;
    TextCursor cursor(text, sqlite3_value_bytes(value));
    if (!cursor.number(4, &parts->year) || !cursor.take("-./") || !cursor.number(2, &parts->month)
        || !cursor.take("-./") || !cursor.number(2, &parts->day))
        return false;
    if (cursor.take(" T")) {
        if (!cursor.number(2, &parts->hour) || !cursor.take(":") || !cursor.number(2, &parts->minute))
            return false;
        if (cursor.take(":")) {
            if (!cursor.number(2, &parts->second))
                return false;
            int fraction = 0;
            if (cursor.take(".") && !cursor.number(9, &fraction))
                return false;
        }
    }
    return cursor.atEnd() && QDate(parts->year, parts->month, parts->day).isValid() && parts->hour < 24
           && parts->minute < 60 && parts->second < 60;
}

void sqlNow(sqlite3_context *context, int, sqlite3_value **)
{
    const QByteArray now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz").toLatin1();
    sqlite3_result_text(context, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

// MySQL reads a condition as a number: NULL and zero are false, a text counts by its leading number.
void sqlIf(sqlite3_context *context, int, sqlite3_value **argv)
{
    const bool condition = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(context, argv[condition ? 1 : 2]);
}

void sqlIfNull(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_result_value(context, argv[sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0]);
}

void sqlConcat(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc < 1) {
        sqlite3_result_error(context, "wrong number of arguments to function CONCAT()", -1);
        return;
    }
    std::string joined;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
        joined.append(text ? text : "", size_t(sqlite3_value_bytes(argv[i])));
    }
    sqlite3_result_text(context, joined.data(), int(joined.size()), SQLITE_TRANSIENT);
}

void sqlDayOfWeek(sqlite3_context *context, int, sqlite3_value **argv)
{
    DateTimeParts parts;
    if (!parseDateTime(argv[0], &parts)) {
        sqlite3_result_null(context);
        return;
    }
    // Qt counts Monday 1 .. Sunday 7; MySQL counts Sunday 1 .. Saturday 7.
    sqlite3_result_int(context, QDate(parts.year, parts.month, parts.day).dayOfWeek() % 7 + 1);
}

void sqlHour(sqlite3_context *context, int, sqlite3_value **argv)
{
    DateTimeParts parts;
    if (parseDateTime(argv[0], &parts))
        sqlite3_result_int(context, parts.hour);
    else
        sqlite3_result_null(context);
}

void sqlMinute(sqlite3_context *context, int, sqlite3_value **argv)
{
    DateTimeParts parts;
    if (parseDateTime(argv[0], &parts))
        sqlite3_result_int(context, parts.minute);
    else
        sqlite3_result_null(context);
}

// MySQL upper-cases every letter, SQLite's own UPPER only the ASCII ones: "ч-001" must match "Ч-001" on both.
void sqlUpper(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray upper = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toUpper().toUtf8();
    sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

bool runStatement(QSqlDatabase &db, const QString &statement, const QString &expected, QSqlError *error)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        *error = query.lastError();
        return false;
    }
    if (!expected.isEmpty() && (!query.next() || query.value(0).toString().compare(expected, Qt::CaseInsensitive))) {
        *error = QSqlError(statement, "unexpected answer", QSqlError::ConnectionError);
        return false;
    }
    return true;
}

// A missing or empty file becomes a new database; anything else must start with the SQLite header.
bool hasDatabaseHeader(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return true;
    static const QByteArray header("SQLite format 3\0", 16);
    // Read through SQLite's own file layer: closing a descriptor of ours would drop every lock the process's open
    // connections hold on the file, and another process would then take their WAL for abandoned and delete it.
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    auto *handle = static_cast<sqlite3_file *>(sqlite3_malloc(vfs->szOsFile));
    if (!handle)
        return false;
    handle->pMethods = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int flags = 0;
    QByteArray read(header.size(), '\0');
    const bool ok = vfs->xOpen(vfs, name.constData(), handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags)
                        == SQLITE_OK
                    && handle->pMethods->xRead(handle, read.data(), int(read.size()), 0) == SQLITE_OK
                    && read == header;
    if (handle->pMethods)
        handle->pMethods->xClose(handle);
    sqlite3_free(handle);
    return ok;
}

// SQLite's own handler sleeps in steps growing to 100 ms and misses a writer's short gaps between its chunks;
// this one looks again every millisecond until the same time-out. A connection waits on one thread at a time.
int pollBusy(void *, int attempt)
{
    thread_local QElapsedTimer waiting;
    if (attempt == 0)
        waiting.start();
    if (waiting.elapsed() >= SqliteConnection::busyTimeoutMs)
        return 0;
    sqlite3_sleep(1);
    return 1;
}

}

sqlite3 *SqliteConnection::handle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant value = db.driver()->handle();
    if (!value.isValid() || qstrcmp(value.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(value.constData());
}

bool SqliteConnection::registerMysqlFunctions(sqlite3 *handle)
{
    struct Function
    {
        const char *name;
        int arguments;
        bool deterministic;
        void (*call)(sqlite3_context *, int, sqlite3_value **);
    };
    static const Function functions[] = {
        {"NOW", 0, false, sqlNow},           {"IF", 3, true, sqlIf},       {"IFNULL", 2, true, sqlIfNull},
        {"CONCAT", -1, true, sqlConcat},     {"DAYOFWEEK", 1, true, sqlDayOfWeek},
        {"HOUR", 1, true, sqlHour},          {"MINUTE", 1, true, sqlMinute},
        {"UPPER", 1, true, sqlUpper},
    };
    for (const Function &function : functions) {
        const int flags = SQLITE_UTF8 | (function.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(handle, function.name, function.arguments, flags, nullptr, function.call,
                                       nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return false;
    }
    return true;
}

bool SqliteConnection::open(QSqlDatabase &db, QSqlError *error, const Verifier &verify)
{
    // SQLite would take a foreign file's -wal for its own and delete it on closing: such a file is refused
    // before SQLite sees it.
    if (!hasDatabaseHeader(db.databaseName())) {
        *error = QSqlError("SQLite", "file is not a database", QSqlError::ConnectionError,
                           QString::number(codeNotADatabase));
        return false;
    }
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        *error = db.lastError();
        return false;
    }
    sqlite3 *raw = handle(db);
    bool ok = raw && registerMysqlFunctions(raw) && sqlite3_busy_handler(raw, pollBusy, nullptr) == SQLITE_OK;
    if (!ok)
        *error = QSqlError("SQLite", "the SQL functions or the busy handler cannot be set up", QSqlError::ConnectionError);
    // The catalogue read makes a damaged or foreign file fail here rather than at the first real statement.
    ok = ok && runStatement(db, "SELECT count(*) FROM sqlite_master", QString(), error);
    if (ok && verify && !verify(db)) {
        *error = QSqlError("SQLite", "the database failed its check", QSqlError::ConnectionError,
                           QString::number(codeCorrupt));
        ok = false;
    }
    // Switching to WAL rewrites the header, so it comes after the checks: a refused file keeps its bytes.
    ok = ok && runStatement(db, "PRAGMA journal_mode=WAL", "wal", error)
         && runStatement(db, "PRAGMA synchronous=FULL", QString(), error);
    if (!ok)
        db.close();
    return ok;
}

int SqliteConnection::primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

bool SqliteConnection::isDamaged(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == codeCorrupt || code == codeNotADatabase;
}

bool SqliteConnection::inTransaction(const QSqlDatabase &db)
{
    sqlite3 *raw = handle(db);
    return raw && sqlite3_get_autocommit(raw) == 0;
}
