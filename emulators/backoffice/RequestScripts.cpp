/*
 * Keeps delivery requests in two tables, a header row in df_request and its goods in tf_request,
 * and answers with compact JSON or short text. request_script picks the action; add and update
 * check the whole input with text_object, request_lines and stored_time before they write through
 * TBackofficeTables, header first and lines after it. Times are stored as yyyy-MM-dd hh:mm:ss and
 * turned into dd.MM.yyyy for display, a form get_list relies on when it compares days by their
 * first ten characters. Ids are taken as the highest one plus one, so a row has to be stored
 * before the next id is asked for.
 */
#include "emulators/backoffice/RequestScripts.h"

#include "emulators/backoffice/BackofficeTables.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariantMap>

#include <optional>

namespace {

// Runs a statement with its values bound in order. A failed query is not reported separately:
// next() is then false, just as for an empty result.
QSqlQuery select(const TBackofficeStore &store, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(store.database());
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    return query;
}

qint64 next_id(const TBackofficeStore &store, const QString &table)
{
    // COALESCE turns the NULL of an empty table into 0, so the first id is 1; with ids 4 and 9 the
    // next one is 10.
    QSqlQuery last = select(store, "SELECT COALESCE(MAX(id), 0) FROM " + table, {});
    return (last.next() ? last.value(0).toLongLong() : 0) + 1;
}

// QJsonObject sorts its members by key, so the text does not follow the order in which callers
// list them. Line breaks inside values are escaped and the compact form adds none, which is what
// allows one object per line in the answers.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// NULL becomes an empty text, so the members built from it are still JSON strings.
QString text_of(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// An object of text members, as the workstation sends them.
std::optional<QJsonObject> text_object(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    // One number, null or nested value refuses the whole object. The handlers can therefore call
    // toString on a member without losing a value of another type; a member that is absent still
    // reads as empty.
    for (const QJsonValue &value : document.object()) {
        if (!value.isString())
            return std::nullopt;
    }
    return document.object();
}

// "yyyy.mm.dd hh:nn:ss" as the store keeps it; empty when it is no such time.
QString stored_time(const QString &text)
{
    // Without an AM/PM mark "hh" counts 24 hours. For example "2024.05.17 18:30:00" becomes
    // "2024-05-17 18:30:00", while a date such as 2024.02.31 gives an empty text, which add and
    // update treat as an error.
    const QDateTime dt = QDateTime::fromString(text, "yyyy.MM.dd hh:mm:ss");
    return dt.isValid() ? dt.toString("yyyy-MM-dd hh:mm:ss") : QString();
}

// The table name is joined into the statement because it cannot be bound; callers in these
// handlers pass literals. An id without a row gives an empty name.
QString name_of(const TBackofficeStore &store, const QString &table, const QVariant &id)
{
    QSqlQuery row = select(store, "SELECT name FROM " + table + " WHERE id = ?", {id});
    return row.next() ? text_of(row.value(0)) : QString();
}

bool holds_request(const TBackofficeStore &store, const QString &id)
{
    // The id must be a number as a whole: "12abc" fails here and is not looked up as 12.
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    return ok && select(store, "SELECT 1 FROM df_request WHERE id = ?", {number}).next();
}

TScriptAnswer get(TBackofficeStore &store, const TScriptRequest &request)
{
    QSqlQuery head = select(store,
                            "SELECT id, client_id, client_name, ap_id, closed, status_id, phone, address, note, dt "
                            "FROM df_request WHERE id = ?",
                            {request.field("id").toLongLong()});
    // A missing request is a regular answer with type "empty", not an error.
    if (!head.next())
        return TScriptAnswer::text(compact({{"type", "empty"}}));
    // A stored time that cannot be read leaves dt invalid, and its text below is then empty.
    const QDateTime dt = QDateTime::fromString(text_of(head.value(9)), "yyyy-MM-dd hh:mm:ss");
    QStringList lines = {compact({{"id", text_of(head.value(0))},
                                  {"client_id", text_of(head.value(1))},
                                  {"client_name", text_of(head.value(2))},
                                  {"ap_id", text_of(head.value(3))},
                                  {"ap_name", name_of(store, "s_automated_point", head.value(3))},
                                  {"closed", text_of(head.value(4))},
                                  {"status_id", text_of(head.value(5))},
                                  {"status_name", name_of(store, "s_request_status", head.value(5))},
                                  {"tel", text_of(head.value(6))},
                                  {"adress", text_of(head.value(7))},
                                  {"note", text_of(head.value(8))},
                                  {"dt", dt.toString("dd.MM.yyyy hh:mm:ss")}})};
    // The LEFT JOIN keeps a line whose goods are no longer in s_items; its name is then empty.
    // Ordering by id returns the lines in the order they were stored.
    QSqlQuery items = select(store,
                             "SELECT r.itemid, i.name, r.quantity, r.price, r.sum, r.note FROM tf_request r "
                             "LEFT JOIN s_items i ON i.id = r.itemid WHERE r.requestid = ? ORDER BY r.id",
                             {head.value(0)});
    while (items.next())
        lines << compact({{"itemid", text_of(items.value(0))},
                          {"name", text_of(items.value(1))},
                          {"quantity", text_of(items.value(2))},
                          {"price", text_of(items.value(3))},
                          {"sum", text_of(items.value(4))},
                          {"note", text_of(items.value(5))}});
    return TScriptAnswer::text(lines.join('\n'));
}

// The lines item0 .. item(item_count - 1); false when one is missing or malformed.
bool request_lines(const TScriptRequest &request, QList<QJsonObject> &lines)
{
    bool ok = false;
    // A missing or non-numeric count is refused, while 0 is valid and gives no lines; add rejects
    // that case itself, update accepts it.
    const int count = request.field("item_count").toInt(&ok);
    if (!ok || count < 0)
        return false;
    // Fields are read by number, so item0 and item2 with a count of 3 fail at item1. The lines
    // read up to then stay in the list, and the callers discard it on false.
    for (int i = 0; i < count; ++i) {
        const std::optional<QJsonObject> line = text_object(request.field("item" + QString::number(i)));
        if (!line)
            return false;
        lines << *line;
    }
    return true;
}

void store_lines(TBackofficeStore &store, qint64 request_id, const QList<QJsonObject> &lines)
{
    TBackofficeTables tables(store.database());
    // next_id is queried again for each line and sees the row stored just before, which keeps the
    // ids distinct. Working out the ids ahead of the writes would give the same one to all lines.
    for (const QJsonObject &line : lines)
        tables.put_row("tf_request", {{"id", next_id(store, "tf_request")},
                                      {"requestid", request_id},
                                      {"itemid", line.value("item_id").toString().toLongLong()},
                                      {"quantity", line.value("quantity").toString().toDouble()},
                                      {"price", line.value("price").toString().toDouble()},
                                      {"sum", line.value("sum").toString().toDouble()},
                                      {"note", line.value("note").toString()}});
}

// The header fields both add and update take from head_data.
QVariantMap header_values(const TBackofficeStore &store, const QJsonObject &head)
{
    // The client's name is looked up by id and not taken from the head, so an unknown client gives
    // an empty name. An id that is not a number becomes 0.
    const qint64 client_id = head.value("client_id").toString().toLongLong();
    return {{"client_id", client_id},
            {"client_name", name_of(store, "s_clients", client_id)},
            {"phone", head.value("tel").toString()},
            {"address", head.value("adress").toString()},
            {"status_id", head.value("status_id").toString().toLongLong()},
            {"note", head.value("note").toString()},
            {"dt", stored_time(head.value("dt").toString())}};
}

TScriptAnswer add(TBackofficeStore &store, const TScriptRequest &request)
{
    const std::optional<QJsonObject> head = text_object(request.field("head_data"));
    QList<QJsonObject> lines;
    // All checks come before the first write, so a refused request leaves both tables untouched. A
    // new request needs at least one line.
    if (!head || !request_lines(request, lines) || lines.isEmpty() || stored_time(head->value("dt").toString()).isEmpty())
        return TScriptAnswer::text("error");
    const qint64 id = next_id(store, "df_request");
    // The shared header fields are completed with those set at creation: the id, the points, the
    // employee, the state and the creation time. closed starts at 0, the first entry of
    // system_names in get_list.
    QVariantMap values = header_values(store, *head);
    values.insert("id", id);
    values.insert("ap_id", head->value("ap_id").toString().toLongLong());
    values.insert("emp_id", head->value("emp_id").toString().toLongLong());
    values.insert("create_ap_id", head->value("create_ap_id").toString().toLongLong());
    values.insert("closed", 0);
    values.insert("dt_create", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"));
    TBackofficeTables(store.database()).put_row("df_request", values);
    store_lines(store, id, lines);
    return TScriptAnswer::text("ok\n" + QString::number(id));
}

TScriptAnswer update(TBackofficeStore &store, const TScriptRequest &request)
{
    const std::optional<QJsonObject> head = text_object(request.field("head_data"));
    QList<QJsonObject> lines;
    // Unlike add, this accepts an empty list of lines, but the id in the head must belong to a
    // stored request.
    if (!head || !request_lines(request, lines) || !holds_request(store, head->value("id").toString())
        || stored_time(head->value("dt").toString()).isEmpty())
        return TScriptAnswer::text("error");
    const qint64 id = head->value("id").toString().toLongLong();
    // Only the id and the shared header fields are handed over; the points, the employee, closed
    // and the creation time are not among the values an update passes.
    QVariantMap values = header_values(store, *head);
    values.insert("id", id);
    TBackofficeTables(store.database()).put_row("df_request", values);
    store_lines(store, id, lines);
    return TScriptAnswer::text("ok\n" + QString::number(id));
}

TScriptAnswer update_status(TBackofficeStore &store, const TScriptRequest &request)
{
    bool ok = false;
    const int status = request.field("status").toInt(&ok);
    // The status is stored in closed, which get_list uses as an index into its names, so 4 reads
    // "Удалено". 0 and 5 are refused, and so is an id without a stored request.
    if (!ok || status < 1 || status > 4 || !holds_request(store, request.field("id")))
        return TScriptAnswer::text(compact({{"type", "error"}}));
    TBackofficeTables(store.database())
        .put_row("df_request", {{"id", request.field("id").toLongLong()},
                                {"closed", status},
                                {"order_id", request.field("order_id").toLongLong()},
                                {"idlink", request.field("idlink")}});
    return TScriptAnswer::text(compact({{"type", "ok"}}));
}

// The list of the six conditions the workstation sends, read as data: anything else is an error, never run.
TScriptAnswer get_list(TBackofficeStore &store, const TScriptRequest &request)
{
    // The groups are: 1 the point column, 2 the point's id, 3 the optional closed value, 4 the
    // optional status id, 5 the day, which "\5" requires to be the same in both date conditions.
    // After the status condition "and" follows the closing quote directly; without it a space
    // comes first. Thus "df.ap_id=5 and closed=1 and (...)" gives "ap_id", "5", "1" and no group
    // 4.
    static const QRegularExpression form(
        "^df\\.(ap_id|create_ap_id)=(\\d+)(?: and closed=([0-3]))?(?: and rs\\.id=\"(\\d+)\"| )and "
        "\\(DATE_FORMAT\\(df\\.create_dt,\"%d\\.%m\\.%Y\"\\)=\"(\\d\\d\\.\\d\\d\\.\\d{4})\" OR "
        "DATE_FORMAT\\(df\\.dt,\"%d\\.%m\\.%Y\"\\)=\"\\5\"\\)$");
    const QRegularExpressionMatch match = form.match(request.field("param"));
    const bool by_creator = match.captured(1) == QLatin1String("create_ap_id");
    // A list by creating point cannot be combined with a closed condition; that combination is
    // refused although the pattern itself accepts it.
    if (!match.hasMatch() || (by_creator && match.hasCaptured(3)))
        return TScriptAnswer::text("error");
    // The day is brought into the stored form, "17.05.2024" to "2024-05-17", so that it equals the
    // first ten characters of dt_create or dt.
    const QString day = QDate::fromString(match.captured(5), "dd.MM.yyyy").toString("yyyy-MM-dd");
    // The column is one of two literals and the values are bound, so no part of the received text
    // enters the statement. Each later condition has to append its value in the same step, because
    // values are bound by position.
    QString statement = "SELECT id, client_id, client_name, ap_id, closed, dt_create, status_id, order_id, dt "
                        "FROM df_request WHERE " + QString(by_creator ? "create_ap_id" : "ap_id") + " = ? "
                        "AND (substr(dt_create, 1, 10) = ? OR substr(dt, 1, 10) = ?)";
    QVariantList values = {match.captured(2).toLongLong(), day, day};
    if (match.hasCaptured(3)) {
        statement += " AND closed = ?";
        values << match.captured(3).toInt();
    }
    if (match.hasCaptured(4)) {
        statement += " AND status_id = ?";
        values << match.captured(4).toLongLong();
    }
    // Indexed by closed; value() gives an empty text for a number outside 0 to 4.
    static const QStringList system_names = {"Необработано", "Обработано", "Распечатано", "Оплачено", "Удалено"};
    QSqlQuery rows = select(store, statement + " ORDER BY id", values);
    QStringList lines;
    // A missing or unreadable time is shown as an empty text.
    const auto shown_time = [](const QVariant &value) {
        return QDateTime::fromString(text_of(value), "yyyy-MM-dd hh:mm:ss").toString("dd.MM.yyyy hh:mm:ss");
    };
    // Names of points and statuses are queried per row. An order_id that was never set is sent as
    // the text "null", so it differs from an empty one.
    while (rows.next())
        lines << compact({{"id", text_of(rows.value(0))},
                          {"client_id", text_of(rows.value(1))},
                          {"client_name", text_of(rows.value(2))},
                          {"ap_id", text_of(rows.value(3))},
                          {"ap_name", name_of(store, "s_automated_point", rows.value(3))},
                          {"closed", text_of(rows.value(4))},
                          {"create_dt", shown_time(rows.value(5))},
                          {"status_name", name_of(store, "s_request_status", rows.value(6))},
                          {"system_status", system_names.value(rows.value(4).toInt())},
                          {"order_id", rows.value(7).isNull() ? QStringLiteral("null") : text_of(rows.value(7))},
                          {"dt", shown_time(rows.value(8))}});
    return TScriptAnswer::text(lines.isEmpty() ? compact({{"type", "empty"}}) : lines.join('\n'));
}

}

// Only the field "class" decides the answer; nothing is written to the store.
TScriptAnswer shop_import(TBackofficeStore &, const TScriptRequest &request)
{
    return TScriptAnswer::text(request.field("class") == QLatin1String("OpenCartModule") ? "ok" : "error");
}

TScriptAnswer request_script(TBackofficeStore &store, const TScriptRequest &request)
{
    // The field name is part of the protocol and must keep this spelling. An unknown or missing
    // operation gets the plain text "error", unlike update_status, which reports its errors as
    // JSON.
    const QString operation = request.field("opearation");
    if (operation == QLatin1String("get"))
        return get(store, request);
    if (operation == QLatin1String("add"))
        return add(store, request);
    if (operation == QLatin1String("update"))
        return update(store, request);
    if (operation == QLatin1String("update_status"))
        return update_status(store, request);
    if (operation == QLatin1String("get_list"))
        return get_list(store, request);
    return TScriptAnswer::text("error");
}
