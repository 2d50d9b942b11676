/*
 * Finds an uploaded order among the stored documents and answers it as text with fields separated
 * by semicolons. return_local checks the number and the time of the request, then parses the
 * d_order documents of the signed-in point and compares number and creation time. The order it
 * keeps becomes one header line, followed by a line for each item without a parent. The values
 * come from the uploaded JSON, except an item's name and weight, which are looked up in s_items.
 */
#include "emulators/backoffice/RefundScripts.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <optional>

namespace {

// An uploaded order: its header object and its line objects, from the form it was last received with.
struct uploaded_order
{
    QJsonObject header;
    QList<QJsonObject> lines;
};

// The content is an array of pairs, a field name and a JSON text, so each object is parsed a
// second time out of its string. "item_count" shares the prefix of the lines and would otherwise
// add an empty one. Unreadable content gives an empty header, whose empty id_out cannot equal the
// number return_local has already found to be non-empty.
uploaded_order read_order(const QString &content)
{
    uploaded_order order;
    for (const QJsonValue &field : QJsonDocument::fromJson(content.toUtf8()).array()) {
        const QString name = field[0].toString();
        const QJsonObject object = QJsonDocument::fromJson(field[1].toString().toUtf8()).object();
        if (name == QLatin1String("value"))
            order.header = object;
        else if (name.startsWith("item") && name != QLatin1String("item_count"))
            order.lines << object;
    }
    return order;
}

// The creation time an order is searched by: the whole day, or the minute when a time was given.
struct search_time
{
    // time_of fills just one of the two members and leaves the other invalid; matches tells by
    // minute which one applies.
    QDate day;
    QDateTime minute;

    bool matches(const QString &created) const
    {
        const QDateTime at = QDateTime::fromString(created, "yyyy-MM-dd HH:mm:ss");
        // Seconds are ignored: a search for 12:30:00 finds an order created at 12:30:45. A
        // creation time that cannot be read has no valid date and so fits neither form.
        if (minute.isValid())
            return at.date() == minute.date() && at.time().hour() == minute.time().hour()
                   && at.time().minute() == minute.time().minute();
        return at.date() == day;
    }
};

std::optional<search_time> time_of(const TScriptRequest &request)
{
    // "date2" takes precedence. When it is present but malformed the search does not fall back to
    // "date"; the empty result becomes code 104.
    if (!request.field("date2").isEmpty()) {
        const QDateTime minute = QDateTime::fromString(request.field("date2"), "dd.MM.yyyy HH:mm:ss");
        return minute.isValid() ? std::optional<search_time>({QDate(), minute}) : std::nullopt;
    }
    const QDate day = QDate::fromString(request.field("date"), "dd.MM.yyyy");
    return day.isValid() ? std::optional<search_time>({day, QDateTime()}) : std::nullopt;
}

// Gives 0 when the workplace is unknown or the query fails.
int point_of_workplace(const TBackofficeStore &store, int workplace_id)
{
    QSqlQuery query(store.database());
    query.prepare("SELECT point_id FROM bo_workplace WHERE id = ?");
    query.addBindValue(workplace_id);
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

// A text field of the answer: its separators and line breaks would split the line.
QString field_text(const QJsonValue &value)
{
    // toString gives an empty text for a JSON number or null, so only text members reach the
    // answer.
    return value.toString().replace(';', ',').replace('\n', ' ').replace('\r', ' ');
}

QString header_line(const QJsonObject &header)
{
    // The position is what identifies a field, so all 24 exist from the start and a missing member
    // leaves its place empty instead of shifting the rest. Positions 2, 10 and 13 to 15 are left
    // empty.
    QStringList fields(24);
    const auto put = [&](int position, const char *member) { fields[position] = field_text(header.value(member)); };
    put(0, "id");
    put(1, "id_out");
    fields[3] = "0";
    put(4, "change_id");
    put(5, "employee_id");
    put(6, "client_id");
    put(7, "object_id");
    put(8, "payment_id");
    put(9, "service_percent");
    put(11, "discount_percent");
    put(12, "discount_sum");
    put(16, "note");
    put(17, "guest_count");
    put(18, "total_sum");
    put(19, "idautomated_point");
    put(20, "service_sum");
    put(21, "sum_from_client");
    put(22, "wp_id");
    put(23, "discount_id");
    return fields.join(';');
}

QString item_line(const TBackofficeStore &store, const QJsonObject &line)
{
    QSqlQuery item(store.database());
    item.prepare("SELECT name, weight FROM s_items WHERE id = ?");
    item.addBindValue(line.value("item_id").toString().toInt());
    const bool known = item.exec() && item.next();
    // Positions 0 to 4, 9 and 10 stay empty here. Goods that s_items does not hold still get a
    // line, with an empty name and weight 0.
    QStringList fields(19);
    const auto put = [&](int position, const char *member) { fields[position] = field_text(line.value(member)); };
    put(5, "item_id");
    put(6, "price");
    put(7, "sum");
    put(8, "count");
    put(11, "printer_id");
    put(12, "complex");
    put(13, "note");
    put(14, "service_sum");
    put(15, "discount_sum");
    put(16, "sale_sum");
    fields[17] = known ? field_text(item.value(0).toString()) : QString();
    fields[18] = known ? QString::number(item.value(1).toInt()) : QStringLiteral("0");
    return fields.join(';');
}

}

TScriptAnswer return_local(TBackofficeStore &store, const TScriptRequest &request)
{
    const QString number = request.field("idout");
    if (number.isEmpty())
        return TScriptAnswer::text("103");
    const std::optional<search_time> time = time_of(request);
    if (!time)
        return TScriptAnswer::text("104");
    // The scan goes on after a match, so when several documents fit, the last one in the store's
    // order is answered.
    std::optional<uploaded_order> found;
    for (const TStoredDocument &document : store.documents()) {
        // The kind is compared first, which spares the workplace query for other documents.
        if (document.kind != QLatin1String("d_order")
            || point_of_workplace(store, document.workplace_id) != request.session->point_id)
            continue;
        uploaded_order order = read_order(document.content);
        if (order.header.value("id_out").toString() == number
            && time->matches(order.header.value("creation_dt").toString()))
            found = order;
    }
    if (!found)
        return TScriptAnswer::text("101");
    QStringList lines{header_line(found->header)};
    // A line with a parent_id belongs to another line and is left out; a missing parent_id reads
    // as 0 and the line is kept.
    for (const QJsonObject &line : found->lines)
        if (line.value("parent_id").toString().toInt() == 0)
            lines << item_line(store, line);
    return TScriptAnswer::text(lines.join('\n'));
}
