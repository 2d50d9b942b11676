/*
 * Takes in the documents a workplace uploads and passes on the stock report. The upload is routed
 * by its type either to a single document with its whole form or to a batch of separate rows; both
 * read their JSON through the same helpers and answer with the ids the store gives. A request is
 * checked completely before its first document is stored, so a malformed one leaves nothing
 * behind.
 */
#include "emulators/backoffice/DocumentScripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

// The kinds sent one document per request, and the class a document is kept under: an open order and the same
// order once paid are one document.
const QStringList single_kinds = {"d_changes", "d_order", "d_order_online", "d_urv_transactions"};

// Used for the class only; the store also receives the kind as sent. An order sent as
// d_order_online and later as d_order with the same local id thus falls under one class.
QString document_class(const QString &kind)
{
    return kind == QLatin1String("d_order_online") ? QStringLiteral("d_order") : kind;
}

// An object as the workstation writes them: text members only; a document has its local id.
std::optional<QJsonObject> text_object(const QString &text, bool with_id = true)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // One number, null or nested object refuses the whole text; an empty object passes when no id
    // is asked for.
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (!member.value().isString())
            return std::nullopt;
    }
    if (with_id && object.value("id").toString().isEmpty())
        return std::nullopt;
    return object;
}

// Fields prefix0 .. prefix(count-1), each an object (a document when documents); false when one is missing or
// malformed.
bool numbered_objects(const TScriptRequest &request, const QString &prefix, const QString &count_field,
                      bool documents, QList<QJsonObject> *objects)
{
    // A count of "2" with prefix "item" reads item0 and item1. A count of 0 succeeds with no
    // objects, so callers that need a line test for an empty list themselves. On failure the list
    // may already hold the earlier objects.
    bool ok = false;
    const int count = request.field(count_field).toInt(&ok);
    if (!ok || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const std::optional<QJsonObject> object = text_object(request.field(prefix + QString::number(i)), documents);
        if (!object)
            return false;
        objects->append(*object);
    }
    return true;
}

// Every field of the request, in its order, as the document's content.
QString form_content(const TScriptRequest &request)
{
    // An array of name and value pairs, since a QJsonObject would sort the names and merge
    // repeated ones.
    QJsonArray fields;
    for (const auto &field : request.fields)
        fields.append(QJsonArray{field.first, field.second});
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

// An order needs at least one line, and its payment shares when it names a count of them.
bool order_is_complete(const TScriptRequest &request)
{
    QList<QJsonObject> lines;
    if (!numbered_objects(request, "item", "item_count", true, &lines) || lines.isEmpty())
        return false;
    QList<QJsonObject> shares;
    // Only an absent count skips the shares; a count present but empty fails the conversion and
    // makes the order incomplete.
    return request.field("type_price_count").isNull()
           || numbered_objects(request, "t_order_price_type", "type_price_count", false, &shares);
}

TScriptAnswer single_document(TBackofficeStore &store, const TScriptRequest &request, const QString &kind)
{
    // Both order kinds need their lines and are refused with "err;"; the other single kinds need
    // just a valid value and are refused with "empty".
    const bool order = document_class(kind) == QLatin1String("d_order");
    const std::optional<QJsonObject> value = text_object(request.field("value"));
    if (!value || (order && !order_is_complete(request)))
        return TScriptAnswer::text(order ? "err;" : "empty");
    // The local id comes from value, but the content is the whole form, so an order's lines and
    // shares are kept with it.
    const qint64 id = store.store_document(*request.session, document_class(kind), kind, value->value("id").toString(),
                                           form_content(request));
    return TScriptAnswer::text(QString::number(id) + ";");
}

TScriptAnswer document_batch(TBackofficeStore &store, const TScriptRequest &request, const QString &kind,
                             const QString &prefix)
{
    QList<QJsonObject> rows;
    if (!numbered_objects(request, prefix, "item_count", true, &rows) || rows.isEmpty())
        return TScriptAnswer::text("empty");
    QStringList ids;
    // Each row becomes a document holding only itself. The ids are joined in row order, such as
    // "17;18", without the closing semicolon a single document's answer has.
    for (const QJsonObject &row : rows) {
        const QString content = QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
        ids << QString::number(store.store_document(*request.session, kind, kind, row.value("id").toString(), content));
    }
    return TScriptAnswer::text(ids.join(';'));
}

}

TScriptAnswer recieve_doc(TBackofficeStore &store, const TScriptRequest &request)
{
    const QString kind = request.field("type");
    if (single_kinds.contains(kind))
        return single_document(store, request, kind);
    if (kind == QLatin1String("z_strange_actions"))
        return document_batch(store, request, kind, "actions");
    if (kind == QLatin1String("z_logs"))
        return document_batch(store, request, kind, "logs");
    return TScriptAnswer::text("empty");
}

TScriptAnswer get_remains_report_data(TBackofficeStore &store, const TScriptRequest &request)
{
    // A missing or unreadable warehouse or report id is passed on as 0, and rem counts as set only
    // when it is exactly "1".
    const QStringList lines = store.remains_report(request.field("warehouseid").toInt(),
                                                   request.field("rid").toLongLong(),
                                                   request.field("rem") == QLatin1String("1"));
    return TScriptAnswer::text(lines.isEmpty() ? QStringLiteral("empty") : lines.join('\n'));
}

TScriptAnswer doc_request(TBackofficeStore &store, const TScriptRequest &request)
{
    QList<QJsonObject> lines;
    // Neither header nor lines need an id here, but at least one line must be there.
    if (!text_object(request.field("head_data"), false)
        || !numbered_objects(request, "item", "item_count", false, &lines) || lines.isEmpty())
        return TScriptAnswer::text("error");
    qsizetype kept = 0;
    for (const TStoredDocument &document : store.documents())
        kept += document.kind == QLatin1String("doc_request") ? 1 : 0;
    // Requests carry no local id, so their running number serves: with two kept, the next is "3",
    // and a repeated request is a document of its own.
    const qint64 number = store.store_document(*request.session, "doc_request", "doc_request",
                                               QString::number(kept + 1), form_content(request));
    return TScriptAnswer::text("ok\n" + QString::number(number));
}
