/*
 * Reads delivered script lines, separates a statement that had already been applied from a real
 * failure, and checks how the back office is reached. The three functions share no state, so
 * callers combine them: address first, then the split, then the error.
 */
#include "core/sync/SyncSchemaScripts.h"

#include <QHostAddress>
#include <QUrl>

namespace {

// MySQL's codes of a table that exists, and of a column or key that exists.
constexpr int mysql_table_exists = 1050;
constexpr int mysql_duplicate_column = 1060;
constexpr int mysql_duplicate_key = 1061;

}

SyncSchemaScripts::TScriptLine SyncSchemaScripts::parse_line(const QString &line)
{
    // value() yields an empty text for a missing part, so a line without ";" gives an empty
    // statement.
    const QStringList parts = line.split(';');
    return {parts.value(0).trimmed(), parts.value(1).trimmed()};
}

bool SyncSchemaScripts::done_before(const QString &statement, const QSqlError &error, bool sqlite)
{
    const bool creation = statement.startsWith("CREATE", Qt::CaseInsensitive);
    const bool alteration = statement.startsWith("ALTER", Qt::CaseInsensitive);
    if (!sqlite) {
        const int code = error.nativeErrorCode().toInt();
        return (creation && code == mysql_table_exists)
               || (alteration && (code == mysql_duplicate_column || code == mysql_duplicate_key));
    }
    // SQLite gives both the one generic code: only its text tells them apart.
    const QString text = error.text();
    return (creation && text.contains("already exists", Qt::CaseInsensitive))
           || (alteration && text.contains("duplicate", Qt::CaseInsensitive));
}

bool SyncSchemaScripts::trusted_source(const QString &base_url)
{
    const QUrl url(base_url);
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return url.scheme() == QLatin1String("http")
           && (host == QLatin1String("localhost") || QHostAddress(host).isLoopback());
}
