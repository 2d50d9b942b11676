/*
 * Edits a delivery receipt in a work copy, the tmp_ tables, and exchanges it with the back office.
 * A document is started or opened there, its lines and header are changed, and posting turns the
 * copy into JSON, sends it and stores the answer in d_receipt and t_receipt. The is_saved column
 * carries a line's state between these steps: 0 for a line added here, 1 for one copied from the
 * stored document, 2 for one marked as deleted. The work tables hold one document at a time, since
 * starting or opening one empties both.
 */
#include "backroom/U_DM_DELIVERY.h"

#include "core/base/JsonTextObject.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSqlQuery>
#include <QStandardItemModel>

TDM_DELIVERY *DM_DELIVERY = nullptr;

namespace {

// The order matters: fields_json replaces the value at index 0, idout, for a new document.
const QStringList header_fields = {"idout",          "idlink",      "dt",       "employeeid", "organizationid",
                                   "warehouseid",    "clientid",    "type_inout", "note"};
// post_receipt_document takes the stored id from the first column and binds the twelve values in
// this order, so a change here must keep id first and match the placeholders of its INSERT.
const QStringList header_columns = {"id",          "idout",      "idlink", "dt",    "employeeid", "organizationid",
                                    "clientid",    "warehouseid", "type_inout", "total", "note", "conducted"};
// Eleven names for the eleven placeholders of the line INSERT; a line of the answer that lacks one
// of them fails the post.
const QStringList line_columns = {"id",       "parentid",  "isgroup", "dt",     "total",     "specificationid",
                                  "multip",   "measureid", "quantity", "itemid", "documentid"};

class EUnreadable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A column's value as the text the back office reads.
QString column_text(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

// A typed number: "." or "," as the decimal sign; nothing for no number.
std::optional<double> typed_number(const QString &text)
{
    bool ok = false;
    const double value = QString(text).trimmed().replace(',', '.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QVariant reference(int id)
{
    // An id of 0 or less stands for no choice and is stored as NULL, not as a reference to row 0.
    return id > 0 ? QVariant(id) : QVariant();
}

// A JSON value as a bound value: strings and numbers as text, null, missing and empty as NULL.
QVariant bound_text(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty()))
        return QVariant();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// idout and idlink: whole numbers, empty as NULL.
QVariant whole_number(const QJsonValue &value, const QString &name)
{
    const QVariant text = bound_text(value);
    // An array or object arrives here as an empty text, not as NULL, so both are tested.
    if (text.isNull() || text.toString().isEmpty())
        return QVariant();
    bool ok = false;
    const qlonglong number = text.toString().toLongLong(&ok);
    // Text that is no integer, such as "12.5", stops the post before the stored tables are
    // touched.
    if (!ok)
        throw EUnreadable(("\"" + name + "\" is no whole number").toStdString());
    return number;
}

QJsonObject answer_object(const QString &answer)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8());
    if (!document.isObject())
        throw EUnreadable("the answer is no JSON object");
    return document.object();
}

QString entry(int number)
{
    return dictionary_caption(4, number, QString());
}

}

TDM_DELIVERY::TDM_DELIVERY(QObject *parent) : QObject(parent)
{
    // One model per TList value, at the index of that value. The loop takes Employees as the last,
    // so a value added after it would get no model. The models belong to this object as their
    // parent.
    for (int list = 0; list <= int(TList::Employees); ++list)
        lists << new QStandardItemModel(this);
}

QSqlDatabase TDM_DELIVERY::connection() const
{
    return DM_BASE->dbConnect();
}

void TDM_DELIVERY::empty_table(const QString &table)
{
    // SQLite has no TRUNCATE, so its rows are deleted instead. The name goes into the SQL as it
    // is, so callers pass fixed table names.
    run_statement(connection(), (is_sqlite(connection()) ? "DELETE FROM " : "TRUNCATE TABLE ") + table);
}

void TDM_DELIVERY::clear_work()
{
    empty_table("tmp_d_receipt");
    empty_table("tmp_t_receipt");
}

int TDM_DELIVERY::init_create()
{
    QSqlQuery last = run_query(connection(), "SELECT MAX(id) FROM d_receipt");
    // MAX over an empty table gives one row with NULL, which reads as 0, so the first document
    // gets 1; after 41 comes 42. The number serves the work copy: a new document is posted without
    // it and stored under the id that the back office answers with.
    const int id = (last.next() ? last.value(0).toInt() : 0) + 1;
    clear_work();
    run_query(connection(), "INSERT INTO tmp_d_receipt (id) VALUES (?)", {id});
    return id;
}

void TDM_DELIVERY::open_document(int id)
{
    clear_work();
    run_query(connection(),
              "INSERT INTO tmp_d_receipt (id,idout,idlink,dt,employeeid,conducted,organizationid,clientid,warehouseid,"
              "type_inout,total,note) SELECT id,idout,idlink,dt,employeeid,conducted,organizationid,clientid,"
              "warehouseid,type_inout,total,note FROM d_receipt WHERE id=?",
              {id});
    // The literal 1 marks these lines as stored, which makes delete_line keep them as deletions
    // and fields_json send them as changes.
    run_query(connection(),
              "INSERT INTO tmp_t_receipt (id,documentid,itemid,quantity,measureid,total,is_saved) "
              "SELECT id,documentid,itemid,quantity,measureid,total,1 FROM t_receipt WHERE documentid=?",
              {id});
}

QVariant TDM_DELIVERY::recount_total(int document_id)
{
    // Lines marked 2 stay in the table but no longer count. With no line left SUM gives NULL, so
    // the total and the returned value are NULL, not 0.
    run_query(connection(),
              "UPDATE tmp_d_receipt SET total = (SELECT SUM(total) FROM tmp_t_receipt WHERE is_saved<>2 AND "
              "documentid=?) WHERE id=?",
              {document_id, document_id});
    QSqlQuery total = run_query(connection(), "SELECT total FROM tmp_d_receipt WHERE id=?", {document_id});
    return total.next() ? total.value(0) : QVariant();
}

QVariant TDM_DELIVERY::save_line(int line_id, int document_id, int item_id, const QString &quantity, int unit_id,
                                 const QString &total)
{
    const std::optional<double> count = typed_number(quantity);
    const std::optional<double> sum = typed_number(total);
    if (!count || !sum)
        throw ELineRefused("Количество и сумма должны быть числами");
    // fields_json divides the total by the quantity to get the price, so zero is refused here.
    if (*count == 0)
        throw ELineRefused("Количество не может быть равно нулю");
    if (line_id != 0) {
        run_query(connection(),
                  "UPDATE tmp_t_receipt SET documentid=?, itemid=?, quantity=?, measureid=?, total=? WHERE id=?",
                  {document_id, item_id, *count, reference(unit_id), *sum, line_id});
    } else {
        // The new id lies above those of both tables, so it meets neither a stored line nor
        // another new one: with 120 stored and 123 in the work copy it is 124. MAX skips the NULL
        // of an empty table, and with both empty the id is 1.
        QSqlQuery last = run_query(connection(),
                                   "SELECT MAX(id) FROM (SELECT MAX(id) AS id FROM t_receipt UNION ALL "
                                   "SELECT MAX(id) AS id FROM tmp_t_receipt) ids");
        const int id = (last.next() ? last.value(0).toInt() : 0) + 1;
        run_query(connection(),
                  "INSERT INTO tmp_t_receipt (id, documentid, itemid, quantity, measureid, total) VALUES (?,?,?,?,?,?)",
                  {id, document_id, item_id, *count, reference(unit_id), *sum});
    }
    return recount_total(document_id);
}

QVariant TDM_DELIVERY::delete_line(int document_id, int line_id)
{
    // A stored line must stay as a row marked 2, because fields_json has to tell the back office
    // to delete it. A line added here needs no such notice, so the next statement removes it.
    run_query(connection(), "UPDATE tmp_t_receipt SET is_saved=2 WHERE is_saved=1 AND id=?", {line_id});
    run_query(connection(), "DELETE FROM tmp_t_receipt WHERE is_saved=0 AND id=?", {line_id});
    return recount_total(document_id);
}

void TDM_DELIVERY::delete_all(int document_id)
{
    // New lines go first: the next statement would mark them 2 as well, and they would then be
    // sent as deletions.
    run_query(connection(), "DELETE FROM tmp_t_receipt WHERE is_saved=0 AND documentid=?", {document_id});
    run_query(connection(), "UPDATE tmp_t_receipt SET is_saved=2 WHERE documentid=?", {document_id});
    run_query(connection(), "UPDATE tmp_d_receipt SET total=NULL WHERE id=?", {document_id});
}

bool TDM_DELIVERY::has_unsent_changes(int document_id) const
{
    return run_query(connection(), "SELECT 1 FROM tmp_t_receipt WHERE documentid=? AND is_saved<>1",
                     {document_id})
        .next();
}

void TDM_DELIVERY::update_header(int document_id, const THeader &header)
{
    const QDateTime midnight(header.dt.date(), QTime(0, 0));
    const std::optional<double> total = typed_number(header.total);
    run_query(connection(),
              "UPDATE tmp_d_receipt SET idout=?, idlink=?, dt=?, employeeid=?, organizationid=?, clientid=?, "
              "warehouseid=?, type_inout=?, note=?, total=? WHERE id=?",
              {typed_number(header.idout) ? QVariant(header.idout.toLongLong()) : QVariant(),
               typed_number(header.idlink) ? QVariant(header.idlink.toLongLong()) : QVariant(),
               is_sqlite(connection()) ? sql_date_dash(midnight) : sql_datetime_dot(midnight),
               reference(header.employeeid), reference(header.organizationid), reference(header.clientid),
               reference(header.warehouseid), reference(header.type_inout), header.note,
               total ? QVariant(*total) : QVariant(), document_id});
}

QString TDM_DELIVERY::line_price(double total, double quantity)
{
    return QString::number(total / quantity, 'g', QLocale::FloatingPointShortest);
}

QString TDM_DELIVERY::conduct_field(bool ticked, bool document_new, bool stored_conducted)
{
    if (ticked)
        return "conduct";
    // A tick taken off a stored conducted document is the one case for "cancel"; a new document
    // without a tick gives "none".
    return !document_new && stored_conducted ? "cancel" : "none";
}

bool TDM_DELIVERY::reads_true(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    // Takes "true" in any letter case or a nonzero number, so " True " and "1" are true, while
    // "0", "false" and an empty text are not.
    if (text.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    bool number = false;
    const double figure = text.toDouble(&number);
    return number && figure != 0;
}

QString TDM_DELIVERY::fields_json(int document_id, bool document_new)
{
    QSqlQuery header = run_query(connection(),
                                 "SELECT " + header_fields.join(',') + " FROM tmp_d_receipt WHERE id=?", {document_id});
    if (!header.next())
        throw EUnreadable("the work copy holds no header");
    TJsonTextObject fields;
    // For a new document the literal "front" goes out in place of idout, whatever the work copy
    // holds there.
    for (int i = 0; i < header_fields.size(); ++i)
        fields.add(header_fields[i], i == 0 && document_new ? QStringLiteral("front") : column_text(header.value(i)));
    TJsonTextObject lines;
    QSqlQuery rows = run_query(connection(),
                               "SELECT id, itemid, quantity, measureid, multip, total, is_saved FROM tmp_t_receipt "
                               "WHERE documentid=? ORDER BY id",
                               {document_id});
    while (rows.next()) {
        const QString id = column_text(rows.value(0));
        TJsonTextObject line;
        const int saved = rows.value(6).toInt();
        // A line of quantity 4 and total 50 gets the price 12.5; a deleted one is sent with its id
        // and op alone.
        if (saved != 2) {
            line.add("itemid", column_text(rows.value(1)))
                .add("quantity", column_text(rows.value(2)))
                .add("measureid", column_text(rows.value(3)))
                .add("multip", column_text(rows.value(4)))
                .add("price", line_price(rows.value(5).toDouble(), rows.value(2).toDouble()))
                .add("total", column_text(rows.value(5)));
        }
        line.add("id", id).add("op", saved == 0 ? "add" : saved == 1 ? "change" : "delete");
        lines.add(id, line);
    }
    fields.add("t_receipt", lines);
    return fields.text();
}

TDM_DELIVERY::TPostResult TDM_DELIVERY::post_receipt_document(const QString &operation, int document_id,
                                                              bool document_new, bool conduct_ticked,
                                                              bool stored_conducted, QString *message)
{
    auto fail = [message](TPostResult result, const QString &text) {
        if (message)
            *message = text;
        return result;
    };
    try {
        const QStringList save = {"document=d_receipt",
                                  "conduct=" + conduct_field(conduct_ticked, document_new, stored_conducted),
                                  "iddoc=" + (document_new ? QString() : QString::number(document_id)),
                                  "operation=" + operation, "fields=" + fields_json(document_id, document_new)};
        if (!DM_HTTP || !DM_HTTP->check_internet_connection())
            return fail(TPostResult::NoInternet, entry(50));
        const QJsonObject saved = answer_object(DM_HTTP->postQuery(warehouse_script, save, time_out_ms));
        // The text form makes a JSON false and the string "false" alike a refusal; an answer
        // without "accept" goes on and is judged by its "gridrow".
        if (saved.value("accept").toVariant().toString() == "false")
            return fail(TPostResult::Refused, entry(53));
        if (!saved.value("gridrow").isObject())
            throw EUnreadable("the answer holds no \"gridrow\"");
        const QJsonObject row = saved.value("gridrow").toObject();
        QVariantList header;
        // Each column must be named in the answer, though its value may be null; a missing one
        // stops the post.
        for (const QString &column : header_columns) {
            if (!row.contains(column))
                throw EUnreadable(("\"gridrow\" holds no \"" + column + "\"").toStdString());
            if (column == "idout" || column == "idlink")
                header << whole_number(row.value(column), column);
            else if (column == "conducted")
                header << (reads_true(row.value(column).toVariant()) ? 1 : 0);
            else
                header << bound_text(row.value(column));
        }
        // The back office's id, under which the document is stored; for a new document it takes
        // the place of the one from init_create.
        const QString stored_id = header.first().toString();
        if (!DM_HTTP->check_internet_connection())
            return fail(TPostResult::NoInternet, entry(50));
        const QJsonObject table = answer_object(DM_HTTP->postQuery(
            warehouse_script,
            {"document=d_receipt", "operation=get_document_table", "childtable=t_receipt", "childid=" + stored_id},
            time_out_ms));
        if (!table.value("rows").isArray())
            throw EUnreadable("the answer holds no \"rows\"");
        // The rows are read and checked in full before the transaction opens, so a bad line leaves
        // the stored document as it was.
        QList<QVariantList> lines;
        for (const QJsonValue &value : table.value("rows").toArray()) {
            const QJsonObject line = value.toObject();
            QVariantList values;
            for (const QString &column : line_columns) {
                if (!line.contains(column))
                    throw EUnreadable(("a line holds no \"" + column + "\"").toStdString());
                values << bound_text(line.value(column));
            }
            lines << values;
        }
        const QSqlDatabase db = connection();
        // Header and lines are replaced in one transaction. Deleting first lets a document stored
        // earlier be written again under the same id, and drops lines that the back office no
        // longer returns.
        TTransaction transaction(db);
        run_query(db, "DELETE FROM d_receipt WHERE id=?", {stored_id});
        run_query(db,
                  "INSERT INTO d_receipt (" + header_columns.join(',') + ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", header);
        run_query(db, "DELETE FROM t_receipt WHERE documentid=?", {stored_id});
        TPreparedStatement insert(db, "INSERT INTO t_receipt (" + line_columns.join(',')
                                          + ") VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        for (const QVariantList &values : lines)
            insert.run(values);
        transaction.commit();
        // Set after the commit, so a failed store does not change it.
        savedId = stored_id.toInt();
        return TPostResult::Saved;
    } catch (const std::exception &error) {
        write_screen_log(entry(51) + error_text(error));
        return fail(TPostResult::Failed, entry(51) + error_text(error));
    }
}
