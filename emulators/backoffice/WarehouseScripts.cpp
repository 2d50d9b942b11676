/*
 * Saves goods receipts and lists their lines, answering in JSON. A request is dispatched by its
 * "operation". A save first checks the document, its references and its line operations against
 * the tables, then applies the lines, sums them into the header total, writes the header and reads
 * it back for the answer. The checks finish before the first write, so a request they refuse
 * changes nothing. Refusals, and exceptions thrown while writing, become ordinary answers with a
 * message.
 */
#include "emulators/backoffice/WarehouseScripts.h"

#include "emulators/backoffice/BackofficeTables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace {

constexpr qint64 first_document_id = 101;

// This list builds the SELECT and also names the values in row_object, which pairs them by
// position, so both must use the same list in the same order.
const QStringList header_columns = {"id",         "idout",          "idlink",   "conducted",
                                    "dt",         "employeeid",     "organizationid", "clientid",
                                    "warehouseid", "type_inout",    "total",    "note"};
const QStringList line_columns = {"id",       "parentid",  "isgroup", "dt",     "total",     "specificationid",
                                  "multip",   "measureid", "quantity", "itemid", "documentid"};

// Values are bound to the "?" marks in order, while table and column names are part of the
// statement text. The query comes back before its first row, so callers must call next(); after a
// failed exec that gives false, the same as no row.
QSqlQuery select(const TBackofficeStore &store, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(store.database());
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    return query;
}

// The extra condition is appended after "id = ?", so its values are bound after the id. The line
// check uses this to require the document as well.
bool holds(const TBackofficeStore &store, const QString &table, const QString &id, const QString &extra = {},
           const QVariantList &values = {})
{
    return select(store, "SELECT 1 FROM " + table + " WHERE id = ?" + extra, QVariantList{id} + values).next();
}

// The number after the highest id, but at least the floor. With floor 101 an empty table gives
// max(0, 100) + 1 = 101, and a highest id of 250 gives 251.
qint64 next_id(const TBackofficeStore &store, const QString &table, qint64 floor)
{
    QSqlQuery last = select(store, "SELECT COALESCE(MAX(id), 0) FROM " + table);
    return std::max(last.next() ? last.value(0).toLongLong() : 0, floor - 1) + 1;
}

// Text such as "2.5" becomes 2.5, while empty or unreadable text becomes a null value and not
// zero. Callers pass QJsonValue::toString(), which is empty for a JSON number, so amounts count
// only when sent as strings.
QVariant number_or_null(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QVariant(value) : QVariant();
}

// "accept" is the text "false", not a JSON boolean, matching the "true" of a successful save.
TScriptAnswer refused(const QString &reason)
{
    return TScriptAnswer::text(
        QJsonDocument(QJsonObject{{"accept", "false"}, {"message", reason}}).toJson(QJsonDocument::Compact));
}

QJsonObject row_object(QSqlQuery &query, const QStringList &columns)
{
    QJsonObject row;
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns[i], QJsonValue::fromVariant(query.value(i)));
    return row;
}

// A reference of the header: empty, or a row of its table.
bool known_reference(const TBackofficeStore &store, const QJsonObject &fields, const QString &name,
                     const QString &table)
{
    const QString id = fields.value(name).toString();
    return id.isEmpty() || holds(store, table, id);
}

TScriptAnswer save(TBackofficeStore &store, const TScriptRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.field("fields").toUtf8());
    if (!document.isObject())
        return refused("unreadable fields");
    const QJsonObject fields = document.object();
    const QString iddoc = request.field("iddoc");
    if (!iddoc.isEmpty() && !holds(store, "d_receipt", iddoc))
        return refused("unknown document");
    // Used twice: to check each reference against its table, and below to copy the same fields
    // into the header. An empty reference passes the check and is written as null.
    const QList<QPair<QString, QString>> references = {{"employeeid", "s_employee"},
                                                       {"organizationid", "s_organizations"},
                                                       {"clientid", "s_clients"},
                                                       {"warehouseid", "s_warehouse"},
                                                       {"type_inout", "s_type_inout"}};
    for (const auto &[name, table] : references)
        if (!known_reference(store, fields, name, table))
            return refused("unknown " + name);
    // An object whose values are the line operations; its keys are not read. When the field is
    // missing the object is empty, and the save touches the header alone.
    const QJsonObject lines = fields.value("t_receipt").toObject();
    for (const QJsonValue &value : lines) {
        const QJsonObject line = value.toObject();
        const QString op = line.value("op").toString();
        if (op != "add" && op != "change" && op != "delete")
            return refused("unknown operation");
        if (op != "add" && (iddoc.isEmpty() || !holds(store, "t_receipt", line.value("id").toString(),
                                                      " AND documentid = ?", {iddoc})))
            return refused("unknown line");
        if (op != "delete" && !holds(store, "s_items", line.value("itemid").toString()))
            return refused("unknown item");
    }
    const QString conduct = request.field("conduct");
    // An empty "iddoc" means a new document. Its number is fixed before the lines are written,
    // because each line carries it as "documentid".
    const qint64 id = iddoc.isEmpty() ? next_id(store, "d_receipt", first_document_id) : iddoc.toLongLong();
    TBackofficeTables tables(store.database());
    try {
        for (const QJsonValue &value : lines) {
            const QJsonObject line = value.toObject();
            const QString op = line.value("op").toString();
            if (op == "delete") {
                tables.delete_row("t_receipt", line.value("id").toString().toLongLong());
                continue;
            }
            // The next id is asked for again at each added line, after the line before it has been
            // put, so two additions in one save get different ids.
            const qint64 lineId =
                op == "add" ? next_id(store, "t_receipt", 1) : line.value("id").toString().toLongLong();
            tables.put_row("t_receipt", {{"id", lineId}, {"documentid", id}, {"parentid", 0}, {"isgroup", 0},
                                         {"dt", fields.value("dt").toString()},
                                         {"itemid", line.value("itemid").toString().toLongLong()},
                                         {"measureid", number_or_null(line.value("measureid").toString())},
                                         {"multip", number_or_null(line.value("multip").toString())},
                                         {"quantity", number_or_null(line.value("quantity").toString())},
                                         {"price", number_or_null(line.value("price").toString())},
                                         {"total", number_or_null(line.value("total").toString())}});
        }
        // The sum is taken after the line operations, so the header's total comes from the stored
        // lines and not from a total in the request.
        QSqlQuery sum = select(store, "SELECT COALESCE(SUM(total), 0) FROM t_receipt WHERE documentid = ?", {id});
        QVariantMap header = {{"id", id},
                              {"idlink", number_or_null(fields.value("idlink").toString())},
                              {"dt", fields.value("dt").toString()},
                              {"note", fields.value("note").toString()},
                              {"total", sum.next() ? sum.value(0).toDouble() : 0.0}};
        for (const auto &reference : references)
            header.insert(reference.first, number_or_null(fields.value(reference.first).toString()));
        // Only a new document gets "idout", equal to its id; for an existing one the column is
        // left out of the map.
        if (iddoc.isEmpty())
            header.insert("idout", id);
        // A new document gets 1 for "conduct" and 0 for anything else. An existing one gets 1 for
        // "conduct" and 0 for "cancel"; any other value leaves the column out of the map, so
        // saving an edit passes no new state.
        if (conduct == "conduct" || conduct == "cancel" || iddoc.isEmpty())
            header.insert("conducted", conduct == "conduct" ? 1 : 0);
        tables.put_row("d_receipt", header);
    } catch (const std::exception &error) {
        return refused(QString::fromUtf8(error.what()));
    }
    // The header is read back so that "gridrow" also carries columns this request did not set.
    QSqlQuery stored = select(store, "SELECT " + header_columns.join(',') + " FROM d_receipt WHERE id = ?", {id});
    if (!stored.next())
        return refused("not stored");
    return TScriptAnswer::text(
        QJsonDocument(QJsonObject{{"accept", "true"}, {"gridrow", row_object(stored, header_columns)}})
            .toJson(QJsonDocument::Compact));
}

TScriptAnswer document_table(TBackofficeStore &store, const TScriptRequest &request)
{
    if (request.field("childtable") != "t_receipt")
        return refused("unknown table");
    // Ordering by id gives lines in the order of their numbers. A "childid" that matches no line
    // gives an empty "rows" list, not a refusal.
    QSqlQuery rows = select(store, "SELECT " + line_columns.join(',') + " FROM t_receipt WHERE documentid = ? ORDER BY id",
                            {request.field("childid")});
    QJsonArray list;
    while (rows.next())
        list.append(row_object(rows, line_columns));
    return TScriptAnswer::text(QJsonDocument(QJsonObject{{"rows", list}}).toJson(QJsonDocument::Compact));
}

}

TScriptAnswer warehouse(TBackofficeStore &store, const TScriptRequest &request)
{
    if (request.field("document") != "d_receipt")
        return refused("unknown document kind");
    const QString operation = request.field("operation");
    if (operation == "save")
        return save(store, request);
    if (operation == "get_document_table")
        return document_table(store, request);
    return refused("unknown operation");
}
