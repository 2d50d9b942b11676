/*
 * Refreshes the local stock cache from the cloud report and clears out orders that were already
 * uploaded. A report is split into lines, each line becomes a row, and rows are either updated at
 * once or collected for a joint insert. The load position is stored only after a complete load, so
 * an incomplete one is asked for again from the old position. Order deletion picks its candidates
 * first, then checks them once more inside each chunk's transaction.
 */
#include "core/sync/U_SYNC_REMAINS.h"

#include "core/database/ConnectionStatements.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/sync/UploadDocuments.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/FormatSettings.h"
#include "core/base/kumbrexLogs.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QPair>

#include <functional>
#include <stdexcept>

namespace {

const QString remains_script = QStringLiteral("/front/php_local/get_remains_report_data.php");
constexpr int remains_time_out = 10000;
// Each row binds four values, so a full insert carries 120.
constexpr int insert_rows = 30;
constexpr int delete_chunk = 500;

const QString insert_head = QStringLiteral("INSERT INTO temp_remains (item_id,quantity,warehouseid,parentid)VALUES ");

// Gives the shortest text that reads back as the same number, 0.1 as "0.1". It serves the log
// texts; the statements bind the number itself.
QString number_text(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

qint64 whole_number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw std::runtime_error(("\"" + text + "\" не является целым числом").toStdString());
    return value;
}

// One line of the stock report: item_id;quantity;warehouseid;parentid;report date;report id;actual flag.
struct TRemainsLine
{
    // split() returns at least one part, so the first field exists even for an empty line.
    explicit TRemainsLine(const QString &line) : fields(line.split(';'))
    {
        if (fields[0].isEmpty() || fields[0].contains(QLatin1String("em")))
            fields[0] = QStringLiteral("0");
        // Covers fields 2 to 6; field 7 is kept as it came. ";3;;7" becomes 0, 3, 0 and 7. Fields
        // that are missing altogether are not added.
        for (qsizetype i = 1; i <= 5 && i < fields.size(); ++i) {
            if (fields[i].isEmpty())
                fields[i] = QStringLiteral("0");
        }
    }
    // A field counted from 1; an empty text when the line has fewer.
    QString field(int number) const { return number <= fields.size() ? fields[number - 1] : QStringLiteral(""); }

    QStringList fields;
};

// A cache row read from a report line.
struct TRemainsRow
{
    // Raises when an id is no whole number. A line with fewer than four fields fails this way,
    // since a missing field reads as an empty text.
    explicit TRemainsRow(const TRemainsLine &line)
        : item_id(whole_number(line.field(1))), quantity(string_to_float(line.field(2))),
          warehouse_id(whole_number(line.field(3))), parent_id(whole_number(line.field(4)))
    {
    }
    // The order must match the column list in insert_head.
    QVariantList values() const { return {item_id, quantity, warehouse_id, parent_id}; }
    QString shown() const
    {
        return QStringLiteral("(%1,%2,%3,%4)").arg(item_id).arg(number_text(quantity)).arg(warehouse_id).arg(parent_id);
    }

    qint64 item_id;
    double quantity;
    qint64 warehouse_id;
    qint64 parent_id;
};

// A statement of the load failed: the load stops there.
class EStatementFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes one report. Items already in the cache are updated one by one, new ones wait in pending
// for a joint insert. An object serves a single load, because load() ends with the commit.
class TRemainsLoad
{
public:
    explicit TRemainsLoad(const QSqlDatabase &connect)
        : connect(connect), lookup(connect, "SELECT id FROM temp_remains WHERE item_id=? AND warehouseid=?"),
          update(connect, "UPDATE temp_remains SET quantity=? WHERE item_id=? AND warehouseid=? AND id>0"),
          transaction(connect)
    {
    }

    // True when every line was written.
    bool load(const QStringList &lines);

private:
    void merge(const TRemainsRow &row);
    void flush();
    void execute(const std::function<void()> &statement, const QString &shown);

    QSqlDatabase connect;
    TPreparedStatement lookup;
    TPreparedStatement update;
    TTransaction transaction;
    // New rows not yet in the table. pendingIndex holds each row's place in this list, so the two
    // must be changed together.
    QList<TRemainsRow> pending;
    // A new item that comes twice in one report is inserted once, with its last quantity.
    QHash<QPair<qint64, qint64>, qsizetype> pendingIndex;
};

// Logs the statement with its values filled in, then runs it. A failure is turned into
// EStatementFailed, which lets load() tell a broken statement from a badly formed line.
void TRemainsLoad::execute(const std::function<void()> &statement, const QString &shown)
{
    write_screen_log(shown);
    try {
        statement();
    } catch (const std::exception &error) {
        throw EStatementFailed(error.what());
    }
    transaction.statement_done();
}

void TRemainsLoad::merge(const TRemainsRow &row)
{
    const QPair<qint64, qint64> key(row.item_id, row.warehouse_id);
    // Waiting rows are checked before the table, because the lookup cannot find them there. Item 5
    // with quantity 2 and then 3 in the same warehouse leaves one waiting row with 3.
    if (const auto found = pendingIndex.constFind(key); found != pendingIndex.constEnd()) {
        pending[*found] = row;
        return;
    }
    bool known = false;
    try {
        known = lookup.run({row.item_id, row.warehouse_id}).next();
    } catch (const std::exception &error) {
        throw EStatementFailed(error.what());
    }
    // For a known item only the quantity is written; its parentid stays as stored.
    if (known) {
        execute([&] { update.run({row.quantity, row.item_id, row.warehouse_id}); },
                QStringLiteral("UPDATE temp_remains SET quantity=%1 WHERE item_id=%2 AND warehouseid=%3 AND id>0")
                    .arg(number_text(row.quantity))
                    .arg(row.item_id)
                    .arg(row.warehouse_id));
        return;
    }
    // The size before the append is the index the new row gets.
    pendingIndex.insert(key, pending.size());
    pending << row;
    if (pending.size() >= insert_rows)
        flush();
}

// Inserts the waiting rows with one statement. Called at every 30th waiting row and once after the
// last line, or the remainder would be lost.
void TRemainsLoad::flush()
{
    if (pending.isEmpty())
        return;
    QStringList groups;
    QStringList shown;
    QVariantList values;
    // Marks and values are gathered in the same pass, so the binding order follows the row order.
    for (const TRemainsRow &row : pending) {
        groups << QStringLiteral("(?,?,?,?)");
        shown << row.shown();
        values << row.values();
    }
    execute([&] { run_query(connect, insert_head + groups.join(','), values); }, insert_head + shown.join(','));
    // Cleared together and only after the insert succeeded; a leftover index would point past the
    // end of the emptied list.
    pending.clear();
    pendingIndex.clear();
}

// Two kinds of failure are kept apart: a bad line is reported and skipped, a failed statement ends
// the load. Either one makes the result false, and the caller then leaves the load position alone.
bool TRemainsLoad::load(const QStringList &lines)
{
    bool complete = true;
    qsizetype number = 0;
    try {
        for (; number < lines.size(); ++number) {
            try {
                merge(TRemainsRow(TRemainsLine(lines[number])));
            } catch (const EStatementFailed &) {
                // EStatementFailed is a std::exception too, so without this rethrow the next
                // handler would take it for a bad line and go on.
                throw;
            } catch (const std::exception &error) {
                report_error("Ошибка выполнения разбора остатков. Строка № " + QString::number(number) + ". ", error);
                complete = false;
            }
        }
        // After the loop the number equals the line count; set back by one, a failure of the last
        // insert names the last line.
        number = lines.size() - 1;
        flush();
    } catch (const EStatementFailed &error) {
        report_error("Ошибка выполнения запроса при записи остатков. Строка № " + QString::number(number) + ". ", error);
        complete = false;
    }
    // What was written before a failure stays.
    transaction.commit();
    return complete;
}

// "?,?,..." for the ids, and the ids as the values bound to it.
QString id_marks(const QList<qint64> &ids, QVariantList &values)
{
    // Emptied first, so that the marks and the values always match in number. No ids give an empty
    // text, which callers must not put into "IN ()".
    values.clear();
    for (const qint64 id : ids)
        values << id;
    return QStringList(QList<QString>(ids.size(), QStringLiteral("?"))).join(',');
}

// The orders of the chunk that still hold their cloud id, read inside the chunk's transaction (locked on MySQL;
// SQLite's write lock is held already): an order reloaded or refunded since the list was read stays, to be sent.
QList<qint64> still_uploaded(const QSqlDatabase &connect, const QList<qint64> &ids)
{
    QVariantList values;
    const QString list = id_marks(ids, values);
    QSqlQuery query = run_query(connect, "SELECT id,idlink FROM d_order WHERE id IN (" + list + ")"
                                             + (is_sqlite(connect) ? QString() : " FOR UPDATE"),
                                values);
    QList<qint64> uploaded;
    while (query.next())
        if (is_cloud_id(query.value(1).toString()))
            uploaded << query.value(0).toLongLong();
    return uploaded;
}

// Deletes up to 500 orders in one transaction, the dependent rows before the orders themselves.
// Each chunk reports its own failure, so the chunks after it are still tried.
void delete_orders_chunk(const QSqlDatabase &connect, const QList<qint64> &ids)
{
    try {
        TTransaction transaction(connect);
        QVariantList values;
        // The values are filled from the ids that passed the second check, not from the list
        // handed in.
        const QString list = id_marks(still_uploaded(connect, ids), values);
        // When no order passed the check, the statements would contain an empty "IN ()".
        if (!values.isEmpty()) {
            run_query(connect, "DELETE FROM t_order WHERE orderid IN (" + list + ")", values);
            run_query(connect, "DELETE FROM t_order_price_type WHERE orderid IN (" + list + ")", values);
            run_query(connect, "DELETE FROM d_order WHERE id IN (" + list + ")", values);
        }
        transaction.commit();
    } catch (const std::exception &error) {
        // The last id stands for the whole chunk in this message.
        report_error("Счет ID " + QString::number(ids.last()) + " Не был удален ", error);
    }
}

// One step of the position written after a load; its failure is told with what it was about.
void store_remains_options(const QSqlDatabase &connect, std::initializer_list<std::pair<const char *, QString>> options,
                           const QString &failure)
{
    // A failure skips the remaining options of this call, but not the calls that follow it.
    try {
        for (const auto &[name, value] : options)
            DM_BASE->store_option(name, value, connect);
    } catch (const std::exception &error) {
        report_error(failure + "\n", error);
    }
}

}

// Asks for the report of one warehouse, the own one for a negative id, and loads it into the
// cache. For the own warehouse the request continues from the stored date and report id. Another
// warehouse starts from the default values and leaves the stored position untouched.
void update_remains(const QSqlDatabase &connect, int warehouse_id)
{
    // The position and the actual flag are the own warehouse's; the report is numbered across warehouses.
    const bool own = warehouse_id < 0 || warehouse_id == warehouseid;
    try {
        if (!DM_HTTP->check_internet_connection())
            return;
        QStringList fields = {"warehouseid=" + QString::number(own ? warehouseid : warehouse_id),
                              "date=" + (own ? DM_BASE->get_option("temp_remains_dt", "1900-00-00", connect)
                                             : QStringLiteral("1900-00-00")),
                              "rid=" + (own ? DM_BASE->get_option("temp_remains_id", "0", connect) : QStringLiteral("0"))};
        if (sync_iteration == 2)
            fields << "rem=1";
        const QString reply = DM_HTTP->postQuery(remains_script, fields, remains_time_out);
        // Taken when the reply arrives, so the stored time does not include the time spent
        // writing.
        const QString loaded_at = date_time_to_str(QDateTime::currentDateTime());
        // Nothing new to load: the time of the check is stored, the position stays.
        if (reply.section('\n', 0, 0).remove('\r') == QLatin1String("empty")) {
            store_remains_options(connect, {{"temp_remains", loaded_at}}, "Ошибка при обновлении даты остатков... ");
            return;
        }
        QStringList lines;
        for (const QString &line : reply.split('\n')) {
            // A carriage return left at the end would be stored with the last field, the actual
            // flag.
            const QString text = QString(line).remove('\r');
            if (!text.trimmed().isEmpty())
                lines << text;
        }
        // After an incomplete load neither time nor position is stored, so the next request covers
        // the same report lines again.
        if (lines.isEmpty() || !TRemainsLoad(connect).load(lines))
            return;
        store_remains_options(connect, {{"temp_remains", loaded_at}}, "Ошибка при обновлении даты остатков... ");
        if (!own)
            return;
        // The last line carries the new position: "15;2.5;3;0;D;880;1" stores D as the date, 880
        // as the report id and 1 as the flag.
        const TRemainsLine last(lines.last());
        store_remains_options(connect, {{"temp_remains_dt", last.field(5)}, {"temp_remains_id", last.field(6)}},
                              "Ошибка при обновлении даты последней загрузки остатков... ");
        store_remains_options(connect, {{"is_remains_actual", last.field(7)}},
                              "Ошибка при установке флага актуальности остатков... ");
    } catch (const std::exception &error) {
        report_error("Ошибка при загрузке остатков... ", error);
    }
}

// Deletes uploaded orders of closed shifts, and with old_only just those whose shift closed before
// the day a month ago.
void delete_synced_orders(const QSqlDatabase &connect, bool old_only)
{
    if (point_delete_orders == 0)
        return;
    try {
        QSqlQuery point = run_query(connect, "SELECT delete_orders FROM s_automated_point WHERE id=?", {point_id});
        // Two switches must agree: the local setting above and the value 1 in the point's own row.
        if (!point.next() || point.value(0).toInt() != 1)
            return;
        QSqlQuery latest = run_query(
            connect, "select id from d_changes where idautomated_point=? order by id desc limit 1", {point_id});
        // The point's newest shift is spared even when it is closed: with 42 as its id, orders of
        // shift 42 stay. Without any shift the 0 is compared instead.
        const qint64 latestShift = latest.next() ? latest.value(0).toLongLong() : 0;
        // The condition on dch.closed also drops orders that have no shift row, since the join
        // gives them NULL there.
        QString statement = "SELECT d.id as id,d.idlink as idlink FROM d_order as d"
                            " LEFT JOIN d_changes as dch ON dch.id=d.changeid"
                            " WHERE d.changeid<>? and dch.closed=1 and NOT (d.idlink IS NULL) and length(d.idlink)>0";
        QVariantList values = {latestShift};
        // The day a month ago, as MySQL's DATE_SUB(CURRENT_DATE, INTERVAL 1 MONTH) gives it, for both kinds.
        if (old_only) {
            statement += " and dch.dtclosed<?";
            // addMonths keeps to the length of the month: a month before 31 March is the last day
            // of February.
            values << QDate::currentDate().addMonths(-1).toString("yyyy-MM-dd");
        }
        QSqlQuery orders = run_query(connect, statement + " ORDER BY d.id", values);
        QList<qint64> ids;
        while (orders.next()) {
            // A link that is not empty can still be no cloud id; such an order is logged and kept.
            if (is_cloud_id(orders.value(1).toString()))
                ids << orders.value(0).toLongLong();
            else
                write_screen_log("Счет ID " + orders.value(0).toString() + " Не был удален");
        }
        // 1100 ids make chunks of 500, 500 and 100, each committed by itself.
        for (qsizetype first = 0; first < ids.size(); first += delete_chunk)
            delete_orders_chunk(connect, ids.mid(first, delete_chunk));
    } catch (const std::exception &error) {
        report_error("Ошибка при удалении синхронизированного счета... ", error);
    }
}
