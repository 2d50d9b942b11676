#pragma once

#include <QSqlError>
#include <QString>

// The lines of the back office's structure and change series, and when a delivered statement counts as done.
namespace SyncSchemaScripts {

// One line "version;statement"; the statement "0" stands for none. Parts after a second ";" are not read.
struct TScriptLine
{
    QString version;
    QString statement;
};
TScriptLine parse_line(const QString &line);

// A statement that failed because it was done before: a creation of a table that exists, or an alteration
// that adds what is there already.
bool done_before(const QString &statement, const QSqlError &error, bool sqlite);

// The back office's statements are run only when they came over verified HTTPS or plain HTTP on this machine.
bool trusted_source(const QString &base_url);

}
