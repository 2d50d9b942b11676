// A synchronisation of a large point: the emulator serves 50 000 items, 100 000 clients and 50 000 menu entries.
// 1. A whole run on its thread into an empty SQLite database, while the main thread's longest stall is measured;
//    every table must arrive whole.
// 2. The write phase alone, three samples of each side taken in turn: the downloads written by the row writer, and
//    the same rows written through SQLite's C API by one prepared single-row insert, committed in chunks of the
//    same time, with the same settings (WAL, synchronous FULL) and the rows parsed inside the clock, the baseline.
// Last line: "sync/baseline: R", R the median of the three ratios of the two write times.
#include "BenchSupport.h"
#include "TestDatabase.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/sync/SyncRowWriter.h"
#include "core/sync/U_DM_SYNC.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

using namespace BenchSupport;

namespace {

constexpr const char *bench = "bench_sync";
constexpr int samples = 3;
constexpr int chunk_ms = 50;

// The search copies the row writer adds, as field positions of the row text.
struct TSearchCopy
{
    const char *table;
    const char *column;
    int field;
};
const TSearchCopy search_copies[] = {{"s_items", "search_item_name", 3},
                                     {"s_clients", "search_client_name", 3},
                                     {"s_clients", "search_client_phone", 11},
                                     {"s_clients", "search_client_address", 12}};

using TReplies = QMap<QString, QStringList>;

int row_count(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    return query.exec("SELECT COUNT(*) FROM " + table) && query.next() ? query.value(0).toInt() : -1;
}

void require_whole(const QSqlDatabase &db, const QString &what)
{
    for (const TTable &table : large_tables) {
        const int found = row_count(db, table.name);
        if (found != table.rows)
            fail(bench, QString("%1: %2 arrived incomplete, %3 of %4 rows").arg(what, table.name).arg(found).arg(table.rows));
    }
}

void run_raw(sqlite3 *db, const char *statement)
{
    if (sqlite3_exec(db, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(bench, QString("%1: %2").arg(statement, sqlite3_errmsg(db)));
}

// The baseline for one table: SQLite's C API, one prepared single-row insert, chunked commits.
qint64 raw_write(sqlite3 *db, const QString &table, const QStringList &reply)
{
    QElapsedTimer clock;
    clock.start();
    const QStringList header = reply.first().split(';').mid(0, reply.first().count(';'));
    QStringList columns = header;
    QList<int> copies;
    for (const TSearchCopy &copy : search_copies)
        if (table == QLatin1String(copy.table)) {
            columns << copy.column;
            copies << copy.field;
        }
    const QByteArray text = ("INSERT INTO " + table + " (" + columns.join(',') + ") VALUES ("
                             + QStringList(QList<QString>(columns.size(), "?")).join(',') + ")")
                                .toUtf8();
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &insert, nullptr) != SQLITE_OK)
        fail(bench, sqlite3_errmsg(db));
    const auto bind_text = [insert](int position, const QString &value) {
        if (value.isEmpty()) {
            sqlite3_bind_null(insert, position);
            return;
        }
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(insert, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    QElapsedTimer chunk;
    run_raw(db, "BEGIN IMMEDIATE");
    chunk.start();
    for (qsizetype line = 1; line < reply.size(); ++line) {
        if (reply[line].trimmed().isEmpty())
            continue;
        const QStringList fields = SyncRowText::fields(reply[line]);
        int position = 1;
        for (int i = 0; i < header.size(); ++i)
            bind_text(position++, fields.value(i));
        for (int field : copies)
            bind_text(position++, fields.value(field).toUpper());
        if (sqlite3_step(insert) != SQLITE_DONE)
            fail(bench, sqlite3_errmsg(db));
        sqlite3_reset(insert);
        if (chunk.elapsed() >= chunk_ms) {
            run_raw(db, "COMMIT");
            run_raw(db, "BEGIN IMMEDIATE");
            chunk.restart();
        }
    }
    run_raw(db, "COMMIT");
    sqlite3_finalize(insert);
    return clock.elapsed();
}

qint64 raw_sample(const TReplies &replies)
{
    TestDatabase db("sqlite");
    if (!db.open() || !db.applySchema(large_table_names()))
        fail(bench, db.lastError());
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(db.sqlitePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(bench, "the baseline cannot open the database");
    run_raw(raw, "PRAGMA journal_mode=WAL");
    run_raw(raw, "PRAGMA synchronous=FULL");
    qint64 spent = 0;
    for (const QString &table : large_table_names())
        spent += raw_write(raw, table, replies[table]);
    sqlite3_close(raw);
    require_whole(db.db(), "the baseline");
    return spent;
}

// The row writer runs on a thread of its own, as in a run: its screen-log lines go to the main thread.
qint64 writer_sample(const TReplies &replies)
{
    TestDatabase db("sqlite");
    if (!db.open() || !db.applySchema(large_table_names()))
        fail(bench, db.lastError());
    const TConnectionDefinition definition = DM_BASE->dbConnect2();
    qint64 spent = 0;
    bool whole = true;
    QThread *writer = QThread::create([&] {
        QSqlError error;
        QSqlDatabase connection = definition.open("bench_writer", &error);
        for (const QString &table : large_table_names()) {
            QElapsedTimer clock;
            clock.start();
            whole = DM_SYNC->insertToBase(replies[table], table, connection) && whole;
            spent += clock.elapsed();
        }
        TDM_BASE::remove_connection(connection);
    });
    writer->start();
    while (!writer->wait(5))
        QCoreApplication::processEvents();
    delete writer;
    if (!whole)
        fail(bench, "the row writer did not write every table whole");
    require_whole(db.db(), "the row writer");
    return spent;
}

}

int main(int argc, char *argv[])
{
    const TLargePointBench session(bench, argc, argv);

    TReplies replies;
    {
        TestDatabase db("sqlite");
        if (!db.open())
            fail(bench, db.lastError());
        // Set 1 holds the clients too.
        sync_iteration = 1;
        TStallMeter stalls;
        QElapsedTimer clock;
        clock.start();
        DM_SYNC->start();
        while (sync_thread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        print(QString("whole run into an empty SQLite database: %1 ms, longest main-thread stall %2 ms")
                  .arg(clock.elapsed())
                  .arg(stalls.longest_ms()));
        require_whole(db.db(), "the run");
        for (const QString &table : large_table_names())
            replies[table] = SyncRowText::reply_lines(
                DM_HTTP->postQuery("/front/php_local/getDataToLocal.php", {"type=" + table, "syncDt=0"}, 60000));
    }

    QList<double> ratios;
    for (int sample = 1; sample <= samples; ++sample) {
        const qint64 ours = writer_sample(replies);
        const qint64 baseline = raw_sample(replies);
        ratios << double(ours) / double(std::max<qint64>(baseline, 1));
        print(QString("sample %1: row writer %2 ms, SQLite C API %3 ms, ratio %4")
                  .arg(sample)
                  .arg(ours)
                  .arg(baseline)
                  .arg(ratios.last(), 0, 'f', 2));
    }
    std::sort(ratios.begin(), ratios.end());
    print(QString("sync/baseline: %1").arg(ratios[samples / 2], 0, 'f', 2));
    return 0;
}
