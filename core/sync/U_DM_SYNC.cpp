/*
 * Runs the back office synchronisation: start() creates the thread on the main thread, and the
 * other steps work on the connection handed to them. A download pass first brings the structure up
 * to date, then describes the local tables, deletes rows that are gone and fetches the tables
 * asked for. Errors are reported where they occur, so one failed step or table does not hold up
 * the next. The list of described tables ties the pass together: a table named by the back office
 * is touched only when it is in that list.
 */
#include "core/sync/U_DM_SYNC.h"

#include "core/sync/SyncRowWriter.h"
#include "core/sync/SyncSchemaScripts.h"
#include "core/sync/SyncStatements.h"
#include "core/sync/SyncTableSets.h"
#include "core/base/MainThread.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/base/MainWindowView.h"
#include "core/base/SessionState.h"
#include "core/sync/U_SYNC_REMAINS.h"
#include "core/sync/U_SYNC_THREAD.h"
#include "core/sync/U_SYNC_UPLOAD.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/kumbrexLogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <stdexcept>

TDM_SYNC *DM_SYNC = nullptr;
QThread *sync_thread = nullptr;
int sync_iteration = 0;
bool delete_old_orders_only = false;

namespace {

const QString structure_script = QStringLiteral("/front/php_local/actualBaseStruct.php");
const QString changes_script = QStringLiteral("/front/php_local/base_changes.php");
const QString need_download_script = QStringLiteral("/front/php_local/need_download.php");
const QString data_script = QStringLiteral("/front/php_local/getDataToLocal.php");
const QString delete_script = QStringLiteral("/front/php_local/delete_.php");
constexpr int post_time_out = 10000;
// The download loop gives up at this many failed connection checks, counted since the last table
// whose answer went to the writer.
constexpr int internet_failures_to_stop = 4;
// Ids per DELETE statement, well under SQLite's limit of bound parameters.
constexpr int delete_chunk = 500;

QString base_kind(const QSqlDatabase &db)
{
    return is_sqlite(db) ? QStringLiteral("sqlite") : QStringLiteral("mysql");
}

// A table's download mark; an emptied mark asks for the whole table, as a missing one does.
QString table_mark(const QString &table, const QSqlDatabase &db)
{
    const QString mark = DM_BASE->get_option(table, "0", db);
    return mark.isEmpty() ? QStringLiteral("0") : mark;
}

// The reply's lines without the blank lines at its end.
QStringList script_lines(const QString &reply)
{
    QStringList lines = SyncRowText::reply_lines(reply);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// Raises on an empty or non-numeric text. The script steps call it before ExecBaseScript, so a
// malformed version is never stored as the database's version.
int whole_number(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(("Версия скрипта базы \"" + text + "\" не является целым числом").toStdString());
    return value;
}

bool trusted_cloud()
{
    if (SyncSchemaScripts::trusted_source(cloud_base_url()))
        return true;
    write_screen_log("Скрипты структуры базы данных не выполняются: соединение с облаком не защищено (" +
                     cloud_base_url() + ")");
    return false;
}

// The ids of the reply: whole numbers separated by ",", blanks and line breaks between them not counting.
QList<qlonglong> reply_ids(const QString &reply)
{
    QString text = reply;
    // "4, 7," and a line break before "9" give 4, 7 and 9; a trailing "," adds nothing. One part
    // that is no number raises, and the whole reply is given up before a row is deleted.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    QList<qlonglong> ids;
    for (const QString &part : text.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        ids << part.toLongLong(&ok);
        if (!ok)
            throw std::runtime_error(("ответ \"" + reply.left(200) + "\" не является списком кодов").toStdString());
    }
    return ids;
}

void delete_ids(const QSqlDatabase &db, const QString &table, const QList<qlonglong> &ids)
{
    TTransaction transaction(db);
    // 1200 ids make three statements with 500, 500 and 200 marks. The ids are bound as values;
    // only the table name goes into the text, quoted as an identifier.
    for (qsizetype first = 0; first < ids.size(); first += delete_chunk) {
        const QList<qlonglong> chunk = ids.mid(first, delete_chunk);
        QVariantList values;
        for (qlonglong id : chunk)
            values << id;
        run_query(db,
                            "DELETE FROM " + SyncStatements::identifier(db, table) + " WHERE id IN ("
                                + QStringList(QList<QString>(chunk.size(), "?")).join(',') + ")",
                            values);
        transaction.statement_done();
    }
    transaction.commit();
}

// The counter after a pass: 0 -> 1 -> 2 -> 1; a value the counter cannot hold starts again as after 0.
int next_iteration(int iteration)
{
    return iteration == 1 ? 2 : 1;
}

}

TDM_SYNC::TDM_SYNC(QObject *parent) : QObject(parent)
{
    setObjectName("DM_SYNC");
}

TDM_SYNC::~TDM_SYNC()
{
    // Set before the wait below, because a call served there could reach start() and launch
    // another run.
    closing = true;
    QThread *running = sync_thread;
    if (!running)
        return;
    // The finished handler passes the thread to deleteLater, while this destructor deletes it
    // directly. Cutting the connection first keeps the object from being freed twice.
    disconnect(running, nullptr, this, nullptr);
    // Only a request: sync() looks at it between tables, so a table being written is finished
    // first.
    running->requestInterruption();
    // The run waits for the main thread whenever it shows something: those calls are served meanwhile.
    while (!running->wait(20))
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    delete running;
    sync_thread = nullptr;
}

void TDM_SYNC::start()
{
    if (closing)
        return;
    // A database of the SQLite kind may synchronise at any workplace; another kind only at the
    // synchronising one.
    const bool allowed = DM_BASE->is_sync_workplace() || is_sqlite_kind(base_type);
    if (!allowed || off_sync != 0)
        return;
    // Stored before the check for a running thread, so the counter is saved even when no new run
    // starts.
    set_registry_value("sync_iteration", QString::number(sync_iteration));
    if (sync_thread)
        return;
    updateStatus();
    auto *thread = new TSyncThread(sync_iteration == 2);
    sync_thread = thread;
    // The signal comes from the worker, but with this object as context the handler runs in this
    // object's thread. Deletion is left to the event loop there.
    connect(thread, &QThread::finished, this, [thread] {
        thread->ThreadTerminate(thread);
        thread->deleteLater();
    });
    thread->start();
}

void TDM_SYNC::updateStatus()
{
    if (main_window_view)
        main_window_view->toggle_sync_indicator();
}

// Each stage has its own try block, so a failed one is reported and the following ones still run.
// The structure comes before the changes because baseStructure may raise the version that
// baseScripts sends with its request.
void TDM_SYNC::sync(const QSqlDatabase &ThConnection)
{
    write_screen_log("Структура базы данных...");
    try {
        baseStructure(ThConnection);
    } catch (const std::exception &error) {
        report_error("Ошибка при выполнении структуры базы данных... ", error);
    }
    write_screen_log("Изменение структуры базы данных...");
    try {
        baseScripts(ThConnection);
    } catch (const std::exception &error) {
        report_error("Ошибка при изменении структуры базы данных... ", error);
    }
    // The structure may have just created d_order, without the upload's count.
    DM_BASE->ensure_order_save_count(ThConnection);

    // These stay empty when the request fails, and then nothing is deleted or downloaded.
    QString download_list;
    QString delete_list;
    QStringList described;
    try {
        // Copied once, so that the choice of the table set and the next counter value rest on the
        // same number.
        const int iteration = sync_iteration;
        described = iteration == 1 || iteration == 2 ? need_sync1(ThConnection, download_list, delete_list)
                                                     : need_sync0(ThConnection, download_list, delete_list);
        // The counter is also read by start() on the main thread, so it is changed there. A failed
        // request is caught inside need_sync, so the counter moves on even then.
        run_on_main_thread([next = next_iteration(iteration)] { sync_iteration = next; });
    } catch (const std::exception &error) {
        report_error("Ошибка при получении списка для синхронизации... ", error);
    }

    try {
        delete_check(delete_list, described, ThConnection);
    } catch (const std::exception &error) {
        report_error("Ошибка при получении удалении лишних данных... ", error);
    }

    if (download_list.isEmpty())
        return;
    int failures = 0;
    // A list that ends in ";" gives an empty last name here, which the check against the described
    // tables drops.
    for (const QString &table : SyncTableSets::list_names(download_list, false)) {
        if (SyncStatements::interrupted())
            return;
        // The name comes from the reply and ends up in SQL and in option names, so only names from
        // this program's own table set get through.
        if (!described.contains(table))
            continue;
        try {
            // Sends the mark up to which this table was loaded; "0" asks for all of it.
            const QStringList fields = {"type=" + table, "syncDt=" + table_mark(table, ThConnection)};
            if (!DM_HTTP->check_internet_connection()) {
                ++failures;
                write_screen_log("Нет интернет подключения, попытка № " + QString::number(failures));
                // Without a connection the table is skipped for this pass; the fourth such miss
                // ends the pass.
                if (failures >= internet_failures_to_stop)
                    return;
                continue;
            }
            const QStringList reply =
                SyncRowText::reply_lines(DM_HTTP->postQuery(data_script, fields, post_time_out));
            // An empty answer was logged by the client; it holds no header to write by.
            if (reply.first() == QLatin1String("empty") || reply.join(QString()).trimmed().isEmpty())
                continue;
            try {
                // The time of the last receipt moves only after a table was written whole.
                if (insertToBase(reply, table, ThConnection))
                    DM_BASE->set_option("dt_recieved", date_time_to_str(QDateTime::currentDateTime()), ThConnection);
            } catch (const std::exception &error) {
                report_error("Ошибка при добавлении данных в справочник - " + table + " ", error);
            }
            // Reached even when writing failed: the count concerns the connection, and that has
            // just answered.
            failures = 0;
        } catch (const std::exception &error) {
            report_error("Ошибка в цикле синхронзации... ", error);
        }
    }
}

QStringList TDM_SYNC::need_sync0(const QSqlDatabase &ThConnection, QString &download_list, QString &delete_list)
{
    return need_sync(0, ThConnection, download_list, delete_list);
}

QStringList TDM_SYNC::need_sync1(const QSqlDatabase &ThConnection, QString &download_list, QString &delete_list)
{
    return need_sync(1, ThConnection, download_list, delete_list);
}

// Describes each table by its mark and checksum, posts all states in one request and fills the two
// lists from the answer. Both lists are cleared first, so whatever goes wrong the caller gets
// empty lists, not old ones.
QStringList TDM_SYNC::need_sync(int set, const QSqlDatabase &ThConnection, QString &download_list,
                                QString &delete_list)
{
    download_list.clear();
    delete_list.clear();
    QStringList described;
    QStringList fields;
    for (const QString &table : SyncTableSets::download_table_set(set)) {
        // A table that cannot be described stays out of this pass and holds up no other.
        try {
            // A failed read raises before either append, so a table is in both the posted fields
            // and the described list, or in neither.
            const QString hash_sum = get_hash_sum(table, ThConnection);
            fields << table + '=' + SyncTableSets::table_sync_state(table_mark(table, ThConnection), hash_sum);
            described << table;
        } catch (const std::exception &error) {
            report_error(table + ": ", error);
        }
    }
    try {
        const QString reply = SyncRowText::reply_lines(
                                  DM_HTTP->postQuery(need_download_script, fields, post_time_out))
                                  .join('\n');
        // A reply of another form is no list at all: nothing of it is downloaded or deleted.
        if (!reply.isEmpty() && !SyncTableSets::well_formed(reply)) {
            write_screen_log("Ответ на запрос списка таблиц не распознан, синхронизация таблиц пропущена: "
                             + reply.left(200));
        } else if (!reply.isEmpty()) {
            const SyncTableSets::TTableLists lists = SyncTableSets::split_need_download(reply);
            download_list = lists.download_list;
            delete_list = lists.delete_list;
        }
    } catch (const std::exception &error) {
        report_error(error);
    }
    return described;
}

// Adds up the ids as a cheap fingerprint of which rows are present: ids 1, 2 and 5 give "8", and
// without row 5 it is "3". Edited contents do not change it; the mark sent beside it covers the
// time side.
QString TDM_SYNC::get_hash_sum(const QString &table, const QSqlDatabase &ThConnection)
{
    QSqlQuery query = run_query(
        ThConnection, "SELECT sum(id) as hash_sum FROM " + SyncStatements::identifier(ThConnection, table));
    if (!query.next())
        return QStringLiteral("0");
    const QVariant sum = query.value(0);
    // SUM over no rows still returns one row, holding NULL.
    if (sum.isNull())
        return QString();
    // MySQL sums as a decimal: the checksum is the whole number either way.
    bool whole = false;
    const qlonglong value = sum.toLongLong(&whole);
    return whole ? QString::number(value) : sum.toString();
}

bool TDM_SYNC::insertToBase(const QStringList &response, const QString &table, const QSqlDatabase &ThConnection)
{
    return TSyncTableWriter(ThConnection, table).write(response);
}

// Sends the stored structure version and runs the lines that come back in their order. A malformed
// version raises out of the loop and ends the whole step, whereas baseScripts skips just that
// line.
void TDM_SYNC::baseStructure(const QSqlDatabase &ThConnection)
{
    if (!trusted_cloud())
        return;
    try {
        const QStringList fields = {"version=" + DM_BASE->get_option("base_version", "-1", ThConnection),
                                    "base_type=" + base_kind(ThConnection)};
        const QStringList lines = script_lines(DM_HTTP->postQuery(structure_script, fields, post_time_out));
        if (lines.isEmpty() || lines.first() == QLatin1String("empty"))
            return;
        // Stops before the last line, which is no statement. With "4;CREATE ...", "5;0" and
        // "5;31", the first two are handled here and 31 is read below.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const SyncSchemaScripts::TScriptLine line = SyncSchemaScripts::parse_line(lines[i]);
            whole_number(line.version);
            ExecBaseScript(line.statement, line.version, "base_version", ThConnection);
        }
        // The last line holds the change-series version that the structure already contains.
        const QString contained = SyncSchemaScripts::parse_line(lines.last()).statement;
        // The change version only moves forward. A stored 28 becomes 31, so baseScripts does not
        // ask for changes the structure already has; a stored 35 stays, so that finished changes
        // are not requested again.
        if (whole_number(contained) > whole_number(DM_BASE->get_option("base_script_version", "-1", ThConnection)))
            DM_BASE->set_option("base_script_version", contained, ThConnection);
    } catch (const std::exception &error) {
        report_error(error);
    }
}

void TDM_SYNC::baseScripts(const QSqlDatabase &ThConnection)
{
    if (!trusted_cloud())
        return;
    QStringList lines;
    try {
        const QStringList fields = {"version=" + DM_BASE->get_option("base_script_version", "-1", ThConnection),
                                    "base_type=" + base_kind(ThConnection)};
        lines = script_lines(DM_HTTP->postQuery(changes_script, fields, post_time_out));
    } catch (const std::exception &error) {
        report_error(error);
        return;
    }
    if (lines.isEmpty() || lines.first() == QLatin1String("empty"))
        return;
    for (const QString &text : lines) {
        // The try block is per line, so a line with an unreadable version is reported and the
        // lines after it still run.
        try {
            const SyncSchemaScripts::TScriptLine line = SyncSchemaScripts::parse_line(text);
            whole_number(line.version);
            ExecBaseScript(line.statement, line.version, "base_script_version", ThConnection);
        } catch (const std::exception &error) {
            report_error(error);
        }
    }
}

// Runs one statement and then records its version under the given option. The version is written
// after the statement, so a run cut off between the two repeats the statement next time.
void TDM_SYNC::ExecBaseScript(const QString &text, const QString &ver, const QString &keyName,
                              const QSqlDatabase &ThConnection)
{
    // The series can advance the version without touching the database.
    if (text == QLatin1String("0")) {
        DM_BASE->set_option(keyName, ver, ThConnection);
        return;
    }
    if (!ThConnection.isOpen()) {
        show_message("Ошибка при подключние в потоке на выполнения скриптов базы...", QString(), false, 0, 1);
        return;
    }
    try {
        run_statement(ThConnection, text);
    } catch (const ESqlFailure &failure) {
        // A repeated ALTER fails with a duplicate column, which counts as success, and the version
        // is recorded below. After any other SQL failure the version is left as it was.
        if (!SyncSchemaScripts::done_before(text, failure.error(), is_sqlite(ThConnection))) {
            report_error("Ошибка при выполнении скрипта базы данных версии " + ver + ": ", failure);
            return;
        }
    }
    DM_BASE->set_option(keyName, ver, ThConnection);
}

void TDM_SYNC::delete_check(const QString &list, const QStringList &described, const QSqlDatabase &ThConnection)
{
    try {
        // Deleting takes only names closed by ";", which is stricter than downloading: a reply cut
        // off in the middle of a name cannot point to a wrong table.
        for (const QString &table : SyncTableSets::list_names(list, true))
            if (described.contains(table))
                delete_do(table, ThConnection);
    } catch (const std::exception &error) {
        report_error(error);
    }
}

// Sends all local ids of the table and deletes those the back office names in return: with 1, 2
// and 3 sent, a reply of "2" removes row 2. Errors end here, so delete_check goes on to the next
// table.
void TDM_SYNC::delete_do(const QString &table, const QSqlDatabase &ThConnection)
{
    try {
        QSqlQuery query = run_query(
            ThConnection, "SELECT id as id FROM " + SyncStatements::identifier(ThConnection, table));
        QStringList ids;
        while (query.next())
            ids << query.value(0).toString();
        // An empty table has nothing to delete, so no request is made.
        if (ids.isEmpty())
            return;
        const QString reply =
            DM_HTTP->postQuery(delete_script, {"index_array=" + ids.join(','), "table=" + table}, post_time_out);
        write_screen_log("Проверка на удаление из " + table);
        const QStringList lines = SyncRowText::reply_lines(reply);
        if (lines.isEmpty() || lines.first() == QLatin1String("error"))
            return;
        // The whole reply is parsed before the first DELETE, so an unreadable one leaves the table
        // untouched.
        const QList<qlonglong> deleted = reply_ids(reply);
        if (deleted.isEmpty())
            return;
        delete_ids(ThConnection, table, deleted);
        write_screen_log("Удаление из " + table);
    } catch (const std::exception &error) {
        report_error("Ошибка при удалении записей из таблицы! " + table + " ", error);
    }
}

void TDM_SYNC::reverseSync(const QSqlDatabase &ThConnection, const QSqlDatabase &ThConnection_logs)
{
    upload_documents(ThConnection, ThConnection_logs);
}

void TDM_SYNC::remains_update(const QSqlDatabase &ThConnection, int warehouse_id)
{
    update_remains(ThConnection, warehouse_id);
}

void TDM_SYNC::delete_orders(const QSqlDatabase &ThConnection)
{
    delete_synced_orders(ThConnection, delete_old_orders_only);
}
