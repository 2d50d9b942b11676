/*
 * Reads rows that have no cloud id yet and turns them into form fields for the upload: a type,
 * JSON values and, where there are several, their count. JSON names and column expressions are
 * paired by position, so a select and its list of names must keep the same order. Shifts and
 * orders also carry a mark read with the row, which the upload compares before it stores the id.
 * Orders are read first and get their lines later through add_lines, one order at a time.
 */
#include "core/sync/UploadDocuments.h"

#include "core/database/ConnectionStatements.h"
#include "core/base/JsonTextObject.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/kumbrexLogs.h"

#include <QLocale>
#include <QRegularExpression>
#include <QMetaType>
#include <QSqlRecord>

#include <memory>
#include <stdexcept>

namespace {

// A JSON member and the column expression it is read from.
struct TMember
{
    QString name;
    QString expression;
};

constexpr int batch_limit = 100;
// What MySQL sends as the close time of an open shift.
const QString mysql_open_shift_close = QStringLiteral("0001-01-01 00:00:01");

// A column's value as the back office reads it: NULL as an empty text, numbers with the program's separator.
QString column_text(const QVariant &value)
{
    if (value.isNull())
        return QString();
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        // The shortest form that reads back as the same number, so 0.1 stays "0.1" and becomes
        // "0,1" when the separator is a comma.
        QString text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return text.replace('.', format_settings.decimal_separator);
    }
    return value.toString();
}

QString select_list(const QList<TMember> &members)
{
    QStringList expressions;
    for (const TMember &member : members)
        expressions << member.expression;
    return expressions.join(',');
}

QStringList names_of(const QList<TMember> &members)
{
    QStringList names;
    for (const TMember &member : members)
        names << member.name;
    return names;
}

// The members read from the query's first columns; line breaks replaced when a replacement is given.
QString object_text(const QSqlQuery &query, const QStringList &names, const QString &line_break = QString())
{
    TJsonTextObject object;
    // Columns after the named ones are ignored, which lets the order query add save_count without
    // sending it.
    for (int i = 0; i < names.size(); ++i) {
        const QString text = column_text(query.value(i));
        object.add(names[i], line_break.isNull() ? text : replace_line_breaks(text, line_break));
    }
    return object.text();
}

qint64 id_of(const QSqlQuery &query, int column)
{
    return query.value(column).toLongLong();
}

}

// NULL, an empty text and '0' all count as not sent. The result is true or false even for NULL, so
// callers can put NOT before it, and the brackets keep its ORs together inside a longer condition.
// The column goes into the SQL as written.
QString empty_cloud_id(const QString &column)
{
    return "(" + column + " IS NULL OR " + column + "='' OR " + column + "='0')";
}

bool is_cloud_id(const QString &text)
{
    // toLongLong gives 0 for a number too big for 64 bits, so overflow is refused along with "0";
    // a sign already fails the pattern.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch() && text.toLongLong() > 0;
}

TUploadDocuments::TUploadDocuments(const QSqlDatabase &connect, const QSqlDatabase &connect_logs)
    : connect(connect), connect_logs(connect_logs), sqlite(is_sqlite(connect))
{
}

TUploadDocuments::~TUploadDocuments() = default;

QString TUploadDocuments::datetime_text(const QString &column) const
{
    // Both forms give year-month-day hours:minutes:seconds, so the text does not depend on which
    // database it came from.
    return sqlite ? "datetime(" + column + ")" : "date_format(" + column + ",'%Y-%m-%d %H:%i:%s')";
}

QList<TUploadDocument> TUploadDocuments::shifts()
{
    QSqlQuery query = run_query(connect, "SELECT id,employeeid," + datetime_text("dtopen") + ","
                                   + datetime_text("dtclosed")
                                   + ",closed,idautomated_point,idworkplace FROM d_changes WHERE "
                                   + empty_cloud_id("idlink") + " ORDER BY id");
    QList<TUploadDocument> documents;
    while (query.next()) {
        TUploadDocument shift;
        shift.id = id_of(query, 0);
        shift.read_mark = query.value(4).toLongLong();
        QString note;
        // Read by a query of its own: if that fails, the shift is still sent, with an empty note.
        try {
            QSqlQuery noteQuery = run_query(connect, "SELECT note FROM d_changes WHERE id=?", {shift.id});
            if (noteQuery.next())
                note = noteQuery.value(0).toString();
        } catch (const std::exception &error) {
            report_error("Ошибка при отправке примечания к смене! ", error);
        }
        // For an open shift the stored close time is ignored: SQLite gives an empty text, MySQL
        // the fixed time above.
        const QString closedText = shift.read_mark == 0 ? (sqlite ? QString() : mysql_open_shift_close)
                                                        : column_text(query.value(3));
        TJsonTextObject object;
        object.add("id", column_text(query.value(0)))
            .add("employee_id", column_text(query.value(1)))
            .add("dt_open", column_text(query.value(2)))
            .add("dt_closed", closedText)
            .add("closed", column_text(query.value(4)))
            .add("idautomated_point", column_text(query.value(5)))
            .add("note", replace_line_breaks(note, "<br>"))
            .add("id_workplace", column_text(query.value(6)));
        shift.fields = QStringList{"type=d_changes", "value=" + object.text()};
        documents << shift;
    }
    return documents;
}

QList<TUploadDocument> TUploadDocuments::orders(bool closed)
{
    // Positions 0, 1 and 8 are read by index below, so new members belong after payment_id.
    // parent_id joins the parent's id and creation time into one text, so for parent 17 it is 17
    // followed directly by the time; without a parent it is "0".
    QList<TMember> members = {
        {"id", "d.id"},
        {"id_out", "d.idout"},
        {"parent_id", "CASE WHEN p.id IS NULL THEN '0' ELSE CONCAT(p.id," + datetime_text("p.creationdt") + ") END"},
        {"creation_dt", datetime_text("d.creationdt")},
        {"change_id", "dch.idlink"},
        {"employee_id", "d.employeeid"},
        {"client_id", "d.clientid"},
        {"object_id", "d.objectid"},
        {"payment_id", "d.paymentid"},
        {"service_percent", "d.servicepercent"},
        {"service_sum", "d.servicesum"},
        {"discount_percent", "d.discountpercent"},
        {"discount_sum", "d.discountsum"},
        {"dt_close", datetime_text("d.dtclose")},
        {"guest_count", "d.guestcount"},
        {"printed", "d.printed"},
        {"closed", "d.closed"},
        {"total_sum", "d.totalsum"},
        {"sum_from_client", "d.sumfromclient"},
        {"idautomated_point", "d.idautomated_point"},
        {"wp_id", "d.wpid"},
        {"emp_pay", "d.emp_pay"},
    };
    if (closed)
        members << TMember{"ofd_number", "don.ofd_number"} << TMember{"cash_type", "don.cash_type"};
    members << TMember{"discount_id", "d.discountid"};

    // One fiscal number per order even where a check was registered twice.
    const QString fiscal = closed ? " LEFT JOIN d_ofd_numbers don ON don.id="
                                    "(SELECT MIN(n.id) FROM d_ofd_numbers n WHERE n.order_id=d.id)"
                                  : QString();
    // A closed order needs only an empty idlink here; an open one also needs at least one line
    // without a cloud id.
    const QString selection =
        closed ? "d.closed=1 AND " + empty_cloud_id("d.idlink")
               : empty_cloud_id("d.idlink_online") + " AND d.closed<>1 AND EXISTS (SELECT 1 FROM t_order t WHERE "
                     "t.orderid=d.id AND " + empty_cloud_id("t.idlink") + ")";
    // An order waits while its shift is present but has no cloud id, because change_id would be
    // empty. One whose shift row does not exist is sent all the same, with an empty change_id.
    QSqlQuery query = run_query(
        connect, "SELECT " + select_list(members) + ",d.save_count FROM d_order d"
                     " LEFT JOIN d_changes dch ON dch.id=d.changeid"
                     " LEFT JOIN d_order p ON p.id=d.parentid AND d.parentid>0" + fiscal
                     + " WHERE " + selection + " AND d.employeeid>0 AND (dch.id IS NULL OR NOT "
                     + empty_cloud_id("dch.idlink") + ") ORDER BY d.id");
    // save_count follows the members, so its index is their count: 23 for open orders, 25 for
    // closed ones.
    const int markColumn = int(members.size());
    QList<TUploadDocument> documents;
    while (query.next()) {
        TUploadDocument order;
        order.id = id_of(query, 0);
        order.number = query.value(1).toString();
        // toInt turns NULL into 0, so a closed order with no payment id also gets its payment
        // shares in add_lines.
        order.payment_id = query.value(8).toInt();
        // Read together with the order and before its lines, so a save that comes between the two
        // reads also makes the later compare fail.
        order.read_mark = query.value(markColumn).toLongLong();
        order.fields = QStringList{closed ? "type=d_order" : "type=d_order_online",
                                   "value=" + object_text(query, names_of(members))};
        documents << order;
    }
    return documents;
}

// Appends the lines and, for a closed order with payment id 0, the payment shares to the fields
// already built. Returns false with the fields unchanged when there are no lines to send.
bool TUploadDocuments::add_lines(TUploadDocument &order, bool closed)
{
    const QList<TMember> members = {
        {"id", "id"},
        {"parent_id", "parentid"},
        {"item_id", "itemid"},
        {"sum", "sum"},
        {"count", "quantity"},
        {"price", "price"},
        {"dt", datetime_text("dt")},
        {"printed", "printed"},
        {"printer_id", "printerid"},
        {"complex", "complex"},
        {"note", "note"},
        {"service_sum", "servicesum"},
        {"discount_sum", "discountsum"},
        {"measure_id", "measure_id"},
        {"coocked", "coocked"},
        {"sale_sum", "salesum"},
    };
    // Open and closed orders need different SQL, so each has its own statement, prepared on first
    // use and run again for later orders. The open one takes only lines without a cloud id, the
    // closed one takes the order's lines whether sent or not.
    std::unique_ptr<TPreparedStatement> &statement = closed ? closed_lines : open_lines;
    if (!statement)
        statement = std::make_unique<TPreparedStatement>(
            connect, "SELECT " + select_list(members) + " FROM t_order WHERE orderid=?"
                         + (closed ? QString() : " AND " + empty_cloud_id("idlink")) + " ORDER BY id");
    // This is the cached statement's own query, so its rows must be read before the statement runs
    // again.
    QSqlQuery &lines = statement->run({order.id});
    const QStringList names = names_of(members);
    int count = 0;
    // Two lines give item0, item1 and then item_count=2.
    while (lines.next())
        order.fields << "item" + QString::number(count++) + "=" + object_text(lines, names, "<br>");
    if (count == 0)
        return false;
    order.fields << "item_count=" + QString::number(count);
    if (!closed || order.payment_id != 0)
        return true;

    const QList<TMember> shares = {
        {"orderid", "orderid"}, {"isgroup", "isgroup"}, {"pricetypeid", "pricetypeid"},
        {"sum_client", "sum_client"}, {"sum", "sum"}};
    if (!payment_shares)
        payment_shares = std::make_unique<TPreparedStatement>(
            connect, "SELECT " + select_list(shares) + " FROM t_order_price_type WHERE orderid=? ORDER BY id");
    QSqlQuery &payments = payment_shares->run({order.id});
    const QStringList shareNames = names_of(shares);
    int shareCount = 0;
    while (payments.next())
        order.fields << "t_order_price_type" + QString::number(shareCount++) + "=" + object_text(payments, shareNames);
    order.fields << "type_price_count=" + QString::number(shareCount);
    return true;
}

// The first column must be the row's id: the ids are kept in the order of the items, and the
// upload matches the reply's ids to them by position.
TUploadBatch TUploadDocuments::batch(const QString &kind, const QString &prefix, const QString &statement,
                                     const QStringList &names, const QSqlDatabase &db, const QString &line_break)
{
    QSqlQuery query = run_query(db, statement);
    TUploadBatch rows;
    QStringList items;
    while (query.next()) {
        items << prefix + QString::number(rows.ids.size()) + "=" + object_text(query, names, line_break);
        rows.ids << id_of(query, 0);
    }
    if (!rows.ids.isEmpty())
        rows.fields = QStringList{"type=" + kind, "item_count=" + QString::number(rows.ids.size())} + items;
    return rows;
}

// Takes one of two selections per call. Actions whose shift has a cloud id come first, with that
// id and the order's idout; local ids are used only when none of these is left. An action whose
// shift row exists without a cloud id is in neither, unless its action is 11, and waits for the
// shift.
TUploadBatch TUploadDocuments::strange_actions()
{
    const QStringList members = {"id",    "dt",          "action",    "descr", "order_id",
                                 "item_id", "order_value", "change_id", "empid"};
    const QString limit = " ORDER BY s.id LIMIT " + QString::number(batch_limit);
    const QString head = "SELECT s.id," + datetime_text("s.dt") + ",s.action,s.descr,";
    TUploadBatch rows = batch("z_strange_actions", "actions",
                              head + "d.idout,s.itemid,s.order_value,dch.idlink,s.empid FROM z_strange_actions s"
                                     " LEFT JOIN d_order d ON d.id=s.orderid"
                                     " JOIN d_changes dch ON dch.id=s.change_id WHERE "
                                  + empty_cloud_id("s.idlink") + " AND NOT " + empty_cloud_id("dch.idlink") + limit,
                              members, connect, QString());
    if (!rows.ids.isEmpty())
        return rows;
    // Without a cloud shift to refer to, the back office takes the local ids.
    return batch("z_strange_actions", "actions",
                 head + "s.orderid,s.itemid,s.order_value,s.change_id,s.empid FROM z_strange_actions s WHERE "
                     + empty_cloud_id("s.idlink")
                     + " AND (s.action=11 OR NOT EXISTS (SELECT 1 FROM d_changes c WHERE c.id=s.change_id))" + limit,
                 members, connect, QString());
}

// Rows of the excluded types stay unsent, and so do those with a description of 254 or longer or a
// NULL one, since the length test is not true for NULL. datetime is written out because the sqlite
// flag describes connect, not the journal's connection.
TUploadBatch TUploadDocuments::journal()
{
    return batch("z_logs", "logs",
                 "SELECT id,datetime(dt) as dt,userid,front_descr,type FROM z_logs WHERE " + empty_cloud_id("idlink")
                     + " and ((type<>15)and(type<>16)and(type<>3)and(type<>5)) and LENGTH(front_descr)<254"
                       " ORDER BY id LIMIT "
                     + QString::number(batch_limit),
                 {"id", "dt", "id_employee", "descr", "type"}, connect_logs, " - ");
}

// There is no mark and no limit: the events without a cloud id are all read, each becomes a
// document of its own, and its id is stored without a compare.
QList<TUploadDocument> TUploadDocuments::time_events()
{
    const QList<TMember> members = {{"id", "id"},
                                    {"dt", datetime_text("dt")},
                                    {"state", "state"},
                                    {"id_employee", "id_employee"},
                                    {"id_location", "id_location"},
                                    {"id_pointurv", "id_pointurv"}};
    QSqlQuery query = run_query(connect, "SELECT " + select_list(members) + " FROM d_urv_transactions WHERE "
                                   + empty_cloud_id("idlink") + " ORDER BY id");
    QList<TUploadDocument> documents;
    while (query.next()) {
        TUploadDocument event;
        event.id = id_of(query, 0);
        event.fields = QStringList{"type=d_urv_transactions", "value=" + object_text(query, names_of(members), "<br>")};
        documents << event;
    }
    return documents;
}
