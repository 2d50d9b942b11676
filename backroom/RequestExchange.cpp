/*
 * Exchanges delivery requests with the back office and reads and updates the local rows tied to
 * them. A change goes out as form fields built by add_fields or update_fields and sent through
 * post; get asks for one request and turns the answer, one JSON object a line, into a
 * request_read. The exchange functions leave d_order and df_request as they are, so once the back
 * office has answered it is up to the caller to record the outcome with link_order and
 * mirror_status. Errors leave as exceptions carrying the text to show, and nothing is caught here.
 */
#include "backroom/RequestExchange.h"

#include "core/base/JsonTextObject.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "orders/OrderStoreSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>

#include <stdexcept>

namespace {

const QRegularExpression &line_break()
{
    // The pair \r\n must stand first: with \r tried before it, one Windows line break would count
    // as two. answer_ok keeps empty parts, so for "ok\r\n17" it would then find an empty second
    // line instead of 17.
    static const QRegularExpression pattern(QStringLiteral("\r\n|\r|\n"));
    return pattern;
}

// Works on its own copy, so the caller's text stays as typed.
QString without_quotes(QString text)
{
    text.remove('"');
    text.remove('\'');
    text.replace('\t', ' ');
    return text;
}

QString number_text(int value)
{
    return QString::number(value);
}

using RequestExchange::answer_int;
using RequestExchange::answer_text;

// Unlike answer_int this does not throw: a missing, null or unreadable member counts as 0. The
// text is read with a decimal point whatever the system locale, so "12.5" gives 12.5 but "12,5"
// gives 0.
double member_double(const QJsonObject &object, const QString &key)
{
    const QString text = answer_text(object, key);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

// Tries the patterns in turn and takes the first that yields a valid time. The padded forms come
// first, with and without seconds, then the forms for a single-digit day, month or hour. When none
// fits, the result is an invalid QDateTime and no error, so the caller has to test isValid before
// relying on it.
QDateTime answer_datetime(const QString &text)
{
    for (const char *format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "d.M.yyyy h:mm:ss", "d.M.yyyy h:mm"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// item0, item1, ... and item_count of the lines, in table order.
QStringList item_fields(const request_item_store &items, bool only_new)
{
    QStringList fields;
    int index = 0;
    for (const request_item &item : items) {
        // A skipped line takes no index, so the numbers sent have no gaps: with two lines read
        // from the back office and one added, the new one goes out as item0 and item_count is 1.
        if (only_new && item.old != 0)
            continue;
        fields << "item" + number_text(index++) + "="
                      + TJsonTextObject()
                            .add("item_id", number_text(item.itemid))
                            .add("quantity", amount_text(item.quantity))
                            .add("price", amount_text(item.price))
                            .add("sum", amount_text(item.sum))
                            .add("note", item.note)
                            .text();
    }
    // After the loop index is the number of lines written, not the size of the table. With nothing
    // to send this is the one field left, item_count=0.
    fields << "item_count=" + number_text(index);
    return fields;
}

QSqlDatabase db()
{
    return DM_BASE->dbConnect();
}

}

QJsonObject RequestExchange::answer_object(const QString &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    // Valid JSON is not enough: an array also throws, because the callers look members up by name.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error(("Неверная строка ответа: " + line).toStdString());
    return document.object();
}

QString RequestExchange::answer_text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Numbers go through QVariant, so 5 and "5" both read as "5". A JSON null and a missing key
    // both end as an empty text, and callers cannot tell them apart.
    return value.isString() ? value.toString() : value.toVariant().toString();
}

// Reads the member as text first, so a number and a number in quotes are both accepted. By default
// an absent or null member throws, since its empty text is no number; "12.5" throws as well.
int RequestExchange::answer_int(const QJsonObject &object, const QString &key, bool null_is_zero)
{
    const QString text = answer_text(object, key);
    // Covers the word "null" sent as a string as well as a real JSON null, which answer_text has
    // already made empty.
    if (null_is_zero && (text == QLatin1String("null") || text.isEmpty()))
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(("'" + text + "' не является правильным целым числом").toStdString());
    return value;
}

QString RequestExchange::clean_phone(const QString &text)
{
    return without_quotes(text);
}

QString RequestExchange::clean_address(const QString &text)
{
    return replace_line_breaks(without_quotes(text), " ");
}

QString RequestExchange::clean_note(const QString &text)
{
    // get does the reverse and turns "<br>" into line breaks. add_fields and update_fields send
    // the header's texts as they stand, so an edited note has to pass through here before it is
    // put into the header.
    return replace_line_breaks(without_quotes(text), "<br>");
}

// Returns the answer unjudged. Each caller decides for itself what counts as success: get looks
// for the type "empty" and then for JSON lines, update_status for the type "ok", and add or update
// answers go to answer_ok.
QString RequestExchange::post(const QStringList &fields)
{
    if (!DM_HTTP->auth(db()))
        throw std::runtime_error("Не удалось авторизоваться повторите попытку!");
    if (!DM_HTTP->check_internet_connection())
        throw std::runtime_error("Отсутствует интеренет соединение...");
    return DM_HTTP->postQuery(QString::fromLatin1(script), fields, time_out);
}

// The first line of the answer is the head and each further line is one item. On false, read is
// untouched. A bad number throws after read has been reset and partly filled, so its content is
// complete only when the function returns true.
bool RequestExchange::get(int request_id, request_read &read)
{
    const QString answer = post({"id=" + number_text(request_id), "opearation=get"});
    if (get_json_value(answer, "type") == QLatin1String("empty"))
        return false;
    QStringList lines = answer.split(line_break(), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        throw std::runtime_error(("Неверный ответ: " + answer).toStdString());
    const QJsonObject head = RequestExchange::answer_object(lines.takeFirst());
    // Clears what an earlier call left, above all its items, since the loop below only appends.
    // menu_id is not part of the answer and stays 0; point_menu_id can supply it from ap_id.
    read = request_read();
    read.header.request_id = answer_int(head, "id");
    read.header.client_id = answer_int(head, "client_id");
    read.header.ap_id = answer_int(head, "ap_id");
    read.header.status = answer_int(head, "closed");
    read.header.status_id = answer_int(head, "status_id");
    read.client_name = answer_text(head, "client_name");
    read.ap_name = answer_text(head, "ap_name");
    read.status_name = answer_text(head, "status_name");
    read.header.tel = answer_text(head, "tel");
    read.header.adress = answer_text(head, "adress");
    read.note_shown = answer_text(head, "note").replace("<br>", "\r\n");
    read.header.note = read.note_shown;
    read.dt = answer_datetime(answer_text(head, "dt"));
    for (const QString &line : lines) {
        const QJsonObject object = RequestExchange::answer_object(line);
        request_item item;
        // Numbered from 1: the size is taken before the line is appended.
        item.num = int(read.items.size()) + 1;
        item.itemid = answer_int(object, "itemid");
        item.name = answer_text(object, "name");
        item.quantity = member_double(object, "quantity");
        item.price = member_double(object, "price");
        item.sum = member_double(object, "sum");
        item.note = answer_text(object, "note");
        // Marks the line as already stored, which is what makes update_fields leave it out.
        item.old = 1;
        read.items << item;
    }
    return true;
}

// Sends all item lines, whatever their old mark, because the request is new to the back office.
// header.request_id is not sent; the number given to the request comes back in the answer, see
// answer_ok.
QStringList RequestExchange::add_fields(const request_header_type &header, const request_item_store &items,
                                        const QDateTime &dt, int emp_id, int create_ap_id)
{
    return QStringList{"opearation=add",
                       "head_data=" + TJsonTextObject()
                                          .add("client_id", number_text(header.client_id))
                                          .add("ap_id", number_text(header.ap_id))
                                          .add("emp_id", number_text(emp_id))
                                          .add("tel", header.tel)
                                          .add("adress", header.adress)
                                          .add("status_id", number_text(header.status_id))
                                          .add("note", header.note)
                                          .add("dt", sql_datetime_dot(dt))
                                          .add("create_ap_id", number_text(create_ap_id))
                                          .text()}
           + item_fields(items, false);
}

// The request is named by its id, and the fulfilling point, the employee and the creating point
// are not sent. Lines with old other than 0 are left out, so a change to the head alone carries
// item_count=0.
QStringList RequestExchange::update_fields(const request_header_type &header, const request_item_store &items,
                                           const QDateTime &dt)
{
    return QStringList{"opearation=update",
                       "head_data=" + TJsonTextObject()
                                          .add("id", number_text(header.request_id))
                                          .add("client_id", number_text(header.client_id))
                                          .add("tel", header.tel)
                                          .add("status_id", number_text(header.status_id))
                                          .add("adress", header.adress)
                                          .add("dt", sql_datetime_dot(dt))
                                          .add("note", header.note)
                                          .text()}
           + item_fields(items, true);
}

bool RequestExchange::answer_ok(const QString &answer, QString &number)
{
    if (!answer.contains("ok"))
        return false;
    const QStringList lines = answer.split(line_break());
    // Success without a second line still returns true, with number empty, so the caller checks
    // number before converting it. On failure number keeps its former value.
    number = lines.size() > 1 ? lines[1].trimmed() : QString();
    return true;
}

// Tells the back office only; df_request.closed changes through mirror_status. A refusal returns
// false, while a failed sign-in or connection check in post throws.
bool RequestExchange::update_status(int request_id, int order_id, const QString &idlink, int status,
                                    bool with_idlink)
{
    QStringList fields = {"opearation=update_status", "id=" + number_text(request_id),
                          "order_id=" + number_text(order_id)};
    // Without the flag the field is missing altogether, not sent empty.
    if (with_idlink)
        fields << "idlink=" + idlink;
    fields << "status=" + number_text(status);
    const QString answer = post(fields);
    return get_json_value(answer, "type") == QLatin1String("ok");
}

// A missing order and an order whose request_id is NULL both give 0.
int RequestExchange::order_request_id(int order_id)
{
    QSqlQuery row = run_query(db(), "SELECT request_id FROM d_order WHERE id=?", {order_id});
    return row.next() ? row.value(0).toInt() : 0;
}

QString RequestExchange::order_idlink(int order_id)
{
    // The two databases format times with different functions; both branches yield the same
    // layout, so the text does not depend on which one the point runs.
    const QString column = is_sqlite(db()) ? QStringLiteral("datetime(creationdt)")
                                           : QStringLiteral("DATE_FORMAT(creationdt,'%Y-%m-%d %H:%i:%s')");
    QSqlQuery row = run_query(db(), "SELECT " + column + " FROM d_order WHERE id=?", {order_id});
    return row.next() ? row.value(0).toString() : QString();
}

// This link is what request_has_order and order_request_id look up afterwards. An order_id without
// a row changes nothing and raises no error.
void RequestExchange::link_order(int order_id, int request_id)
{
    run_query(db(), "UPDATE d_order SET request_id=? WHERE id=?", {request_id, order_id});
}

bool RequestExchange::request_has_order(int request_id)
{
    return run_query(db(), "SELECT 1 FROM d_order WHERE request_id=? LIMIT 1", {request_id}).next();
}

void RequestExchange::mirror_status(int request_id, int status)
{
    run_query(db(), "UPDATE df_request SET closed=? WHERE id=?", {status, request_id});
}

// Counts the local copy, not the back office's list, so the figure follows a status change only
// once mirror_status has written it.
int RequestExchange::unprocessed_count(int ap_id)
{
    QSqlQuery row = run_query(db(), "SELECT COUNT(*) FROM df_request WHERE ap_id=? AND closed=0", {ap_id});
    return row.next() ? row.value(0).toInt() : 0;
}

int RequestExchange::point_menu_id(int ap_id)
{
    QSqlQuery row = run_query(db(), "SELECT menuid FROM s_automated_point WHERE id=?", {ap_id});
    return row.next() ? row.value(0).toInt() : 0;
}

QList<RequestExchange::choice_row> RequestExchange::points()
{
    QList<choice_row> rows;
    QSqlQuery query = run_query(db(), "SELECT id,name,menuid FROM s_automated_point");
    while (query.next())
        rows << choice_row{query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt()};
    return rows;
}

// Shares choice_row with points; a status has no menu, so menuid is 0.
QList<RequestExchange::choice_row> RequestExchange::statuses()
{
    QList<choice_row> rows;
    QSqlQuery query = run_query(db(), "SELECT id,name FROM s_request_status");
    while (query.next())
        rows << choice_row{query.value(0).toInt(), query.value(1).toString(), 0};
    return rows;
}

// An unknown client gives three empty texts instead of an error.
RequestExchange::client_contact RequestExchange::client(int client_id)
{
    QSqlQuery row = run_query(db(), "SELECT name,phone,address FROM s_clients WHERE id=?", {client_id});
    if (!row.next())
        return {};
    return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
}
