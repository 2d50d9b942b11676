// A synchronisation of a large point: the emulator serves 50 000 items, 100 000 clients and 50 000 menu entries.
// 1. A whole run on its thread into an empty SQLite database, while the main thread's longest stall is measured;
//    every table must arrive whole.
// 2. The write phase alone: the same downloads written by the row writer, and the same rows written by a plain
//    prepared single-row insert into the same tables with the same settings (WAL, synchronous FULL), the baseline.
// Last line: "sync/baseline: R", R the ratio of the two write times.
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/sync/SyncRowWriter.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/mainwin/U_MAIN.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int items = 50000;
constexpr int clients = 100000;
constexpr int menu_entries = 50000;

struct TTable
{
    const char *name;
    int large_rows;   // the rows of the large point
    int demo_rows;    // the demo chain's own rows
};
const TTable tables[] = {{"s_items", items, 9}, {"s_clients", clients, 3}, {"t_menu_items", menu_entries, 9}};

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

[[noreturn]] void fail(const QString &text)
{
    std::fprintf(stderr, "bench_sync: %s\n", text.toUtf8().constData());
    std::exit(1);
}

void print(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

int row_count(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    return query.exec("SELECT COUNT(*) FROM " + table) && query.next() ? query.value(0).toInt() : -1;
}

void require_whole(const QSqlDatabase &db, const QString &what)
{
    for (const TTable &table : tables) {
        const int expected = table.large_rows + table.demo_rows;
        const int found = row_count(db, table.name);
        if (found != expected)
            fail(QString("%1: %2 arrived incomplete, %3 of %4 rows").arg(what, table.name).arg(found).arg(expected));
    }
}

// The main thread's longest wait between two ticks of a short timer, beyond the tick itself.
class TStallMeter
{
public:
    TStallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(tick_ms);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longest = std::max(longest, clock.restart() - tick_ms);
        });
        clock.start();
        timer.start();
    }
    qint64 longest_ms() const { return longest; }

private:
    static constexpr int tick_ms = 5;
    QTimer timer;
    QElapsedTimer clock;
    qint64 longest = 0;
};

// The plain insert of the baseline: the downloaded columns and the search copies, one prepared statement per table.
qint64 baseline_write(const QSqlDatabase &db, const QString &table, const QStringList &reply)
{
    const QStringList header = reply.first().split(';').mid(0, reply.first().count(';'));
    QStringList columns = header;
    QList<int> copies;
    for (const TSearchCopy &copy : search_copies)
        if (table == QLatin1String(copy.table)) {
            columns << copy.column;
            copies << copy.field;
        }
    QList<QVariantList> rows;
    rows.reserve(reply.size());
    for (qsizetype line = 1; line < reply.size(); ++line) {
        if (reply[line].trimmed().isEmpty())
            continue;
        const QStringList fields = SyncRowText::fields(reply[line]);
        QVariantList row;
        for (int i = 0; i < header.size(); ++i)
            row << (fields.value(i).isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(fields[i]));
        for (int field : copies)
            row << fields.value(field).toUpper();
        rows << row;
    }
    QElapsedTimer clock;
    clock.start();
    QSqlQuery query(db);
    if (!query.exec("BEGIN IMMEDIATE"))
        fail(query.lastError().text());
    QSqlQuery insert(db);
    if (!insert.prepare("INSERT INTO " + table + " (" + columns.join(',') + ") VALUES ("
                        + QStringList(QList<QString>(columns.size(), "?")).join(',') + ")"))
        fail(insert.lastError().text());
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row[i]);
        if (!insert.exec())
            fail(insert.lastError().text());
    }
    if (!query.exec("COMMIT"))
        fail(query.lastError().text());
    return clock.elapsed();
}

QStringList table_names()
{
    QStringList names;
    for (const TTable &table : tables)
        names << table.name;
    return names;
}

}

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TPromptSeam prompts;
    TestBackoffice backoffice;
    if (!backoffice.start())
        fail(backoffice.error());
    TestCloudModules modules;
    DM_BASE = new TDM_BASE();
    DM_SYNC = new TDM_SYNC();
    backoffice.pointWorkstation();

    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    if (!backoffice.control({"action=seed_large", QString("items=%1").arg(items), QString("clients=%1").arg(clients),
                             QString("menu=%1").arg(menu_entries)},
                            &answer)
        || answer != "ok")
        fail("the emulator did not take the large point: " + QString::fromUtf8(answer));
    print(QString("large point in the emulator: %1 items, %2 clients, %3 menu entries (%4 ms)")
              .arg(items).arg(clients).arg(menu_entries).arg(clock.elapsed()));

    set_registry_value("login", TestBackoffice::demoLogin());
    set_registry_value("pass", TestBackoffice::demoPassword());
    set_registry_value("saveLogin", "1");

    QMap<QString, QStringList> replies;
    {
        TestDatabase db("sqlite");
        if (!db.open())
            fail(db.lastError());
        // Set 1 holds the clients too.
        sync_iteration = 1;
        TStallMeter stalls;
        clock.restart();
        DM_SYNC->start();
        while (sync_thread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        print(QString("whole run into an empty SQLite database: %1 ms, longest main-thread stall %2 ms")
                  .arg(clock.elapsed()).arg(stalls.longest_ms()));
        require_whole(db.db(), "the run");
        for (const QString &table : table_names())
            replies[table] = SyncRowText::reply_lines(
                DM_HTTP->postQuery("/front/php_local/getDataToLocal.php", {"type=" + table, "syncDt=0"}, 60000));
    }

    // The row writer runs on a thread of its own, as in a run: its screen-log lines go to the main thread.
    qint64 ours = 0;
    {
        TestDatabase db("sqlite");
        if (!db.open() || !db.applySchema(table_names()))
            fail(db.lastError());
        const TConnectionDefinition definition = DM_BASE->dbConnect2();
        QStringList lines;
        bool whole = true;
        QThread *writer = QThread::create([&] {
            QSqlError error;
            QSqlDatabase connection = definition.open("bench_writer", &error);
            for (const QString &table : table_names()) {
                QElapsedTimer spent;
                spent.start();
                whole = DM_SYNC->insertToBase(replies[table], table, connection) && whole;
                ours += spent.elapsed();
                lines << QString("row writer %1: %2 ms").arg(table).arg(spent.elapsed());
            }
            TDM_BASE::remove_connection(connection);
        });
        writer->start();
        while (!writer->wait(5))
            QCoreApplication::processEvents();
        delete writer;
        for (const QString &line : lines)
            print(line);
        if (!whole)
            fail("the row writer did not write every table whole");
        require_whole(db.db(), "the row writer");
    }

    qint64 baseline = 0;
    {
        TestDatabase db("sqlite");
        if (!db.open() || !db.applySchema(table_names()))
            fail(db.lastError());
        for (const QString &table : table_names()) {
            const qint64 spent = baseline_write(db.db(), table, replies[table]);
            baseline += spent;
            print(QString("plain insert %1: %2 ms").arg(table).arg(spent));
        }
        require_whole(db.db(), "the plain insert");
    }

    print(QString("write phase: row writer %1 ms, plain prepared insert %2 ms").arg(ours).arg(baseline));
    delete DM_SYNC;
    DM_SYNC = nullptr;
    delete DM_BASE;
    DM_BASE = nullptr;
    print(QString("sync/baseline: %1").arg(double(ours) / double(std::max<qint64>(baseline, 1)), 0, 'f', 2));
    return 0;
}
