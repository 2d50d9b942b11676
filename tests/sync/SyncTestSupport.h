#pragma once

#include "TestBackoffice.h"
#include "TestDatabase.h"

#include "core/cloud/U_DM_HTTP.h"
#include "core/base/kumbrexLogs.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// What the synchronisation tests share: options, screen-log lines, the demo sign-in and the emulator's tables.
namespace SyncTestSupport {

inline QString option(TestDatabase &db, const QString &name)
{
    return db.scalar("SELECT key_value FROM c_base WHERE key_name=?", {name}).toString();
}

inline int count(TestDatabase &db, const QString &table)
{
    return db.scalar("SELECT COUNT(*) FROM " + table).toInt();
}

inline QStringList screen_lines_with(const QString &part)
{
    QStringList found;
    for (const QString &line : TScreenLog::instance().lines())
        if (line.contains(part))
            found << line;
    return found;
}

// Signs the demo workplace in with its login and password, remembered as the program remembers them.
inline bool sign_in(TestDatabase &db)
{
    QString response;
    return DM_HTTP->tryLogin(db.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true, response,
                             false);
}

// Sets columns of a row of the emulator's table (inserted when its id is new).
inline bool put_row(TestBackoffice &backoffice, const QString &table, const QJsonObject &row)
{
    QByteArray answer;
    return backoffice.control({"action=put_row", "table=" + table,
                               "row=" + QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact))},
                              &answer)
           && answer == "ok";
}

inline bool delete_row(TestBackoffice &backoffice, const QString &table, int id)
{
    QByteArray answer;
    return backoffice.control({"action=delete_row", "table=" + table, "id=" + QString::number(id)}, &answer)
           && answer == "ok";
}

// The state fields of the last table-list request: table name -> {"dt_edit", "hash_sum"}.
inline QMap<QString, QJsonObject> last_table_states(TestBackoffice &backoffice)
{
    QMap<QString, QJsonObject> states;
    const auto requests = backoffice.requests("/front/php_local/need_download.php");
    if (requests.isEmpty())
        return states;
    for (const auto &[name, value] : requests.last().fields)
        states.insert(name, QJsonDocument::fromJson(value.toUtf8()).object());
    return states;
}

}
