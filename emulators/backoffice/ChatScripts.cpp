/*
 * Stores one chat message per request and answers in JSON. The request is checked first, then the
 * next id is read from the chat table, and the row is written through TBackofficeTables; the
 * answer repeats the id and time that were stored.
 */
#include "emulators/backoffice/ChatScripts.h"

#include "emulators/backoffice/BackofficeStore.h"
#include "emulators/backoffice/BackofficeTables.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

namespace {

TScriptAnswer chat_json(const QJsonObject &object)
{
    TScriptAnswer answer = TScriptAnswer::text(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    answer.content_type = "application/json; charset=utf-8";
    return answer;
}

// A whole number of the field, or nothing.
QVariant id_field(const TScriptRequest &request, const QString &name)
{
    // A null result keeps a missing or unreadable field apart from a real 0, which the recipient
    // check relies on.
    bool number = false;
    const int value = request.field(name).toInt(&number);
    return number ? QVariant(value) : QVariant();
}

}

TScriptAnswer chat_script(TBackofficeStore &store, const TScriptRequest &request)
{
    const QJsonObject error{{"type", "error"}};
    const QVariant from = id_field(request, "ap_from");
    const QVariant to_point = id_field(request, "ap_to");
    const QVariant to_employee = id_field(request, "emp_to");
    // Exactly one recipient must be given: ap_to "3" without emp_to passes, while both or neither
    // make the two sides equal and are refused.
    if (request.field("opearation") != QLatin1String("send") || from.isNull()
        || to_point.isNull() == to_employee.isNull())
        return chat_json(error);
    QSqlQuery next(store.database());
    if (!next.exec("SELECT COALESCE(MAX(id), 0) + 1 FROM chat") || !next.next())
        return chat_json(error);
    const qint64 id = next.value(0).toLongLong();
    next.finish();
    const QString dt = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    // The recipient not given goes in as a null value.
    TBackofficeTables(store.database())
        .put_row("chat", {{"id", id}, {"from_ap", from}, {"to_ap", to_point}, {"to_employee", to_employee},
                          {"msg", request.field("msg")}, {"dt", dt}, {"viewed", 0}});
    return chat_json({{"type", "ok"}, {"id", id}, {"dt", dt}});
}
