// The till during a large download: while a run writes the large point (50 000 items, 100 000 clients, 50 000 menu
// entries) into an empty SQLite database on its thread, the main thread saves one order-sized row every 100 ms on
// the main connection, in a transaction of its own, as the order screen does.
// Prints the number of saves, the median and worst save and the main thread's longest stall;
// last line "contention/main_write_max_ms: X", X the worst save.
#include "BenchSupport.h"
#include "TestDatabase.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/sync/U_DM_SYNC.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

using namespace BenchSupport;

namespace {

constexpr const char *bench = "bench_contention";
constexpr int save_every_ms = 100;

// The columns of an order row: ids, sums, marks and texts.
const QStringList order_columns = {"changeid", "employeeid", "clientid", "objectid", "discountid", "guestcount",
                                   "totalsum", "sumfromclient", "discountsum", "servicesum", "printed", "closed",
                                   "creationdt", "dtclose", "note", "idlink"};

void save_order(int number)
{
    if (!DM_BASE->start_transaction())
        fail(bench, "the order save cannot start its transaction");
    QVariantList values = {1, 5, 3, number % 40, 0, 2, 1250.5, 1300.0, 0.0, 125.05, 1, 1,
                           "2026-03-01 12:00:00", "2026-03-01 12:40:00", "Стол у окна, без лука", QVariant()};
    run_query(DM_BASE->dbConnect(),
              "INSERT INTO bench_order (" + order_columns.join(',') + ") VALUES ("
                  + QStringList(QList<QString>(order_columns.size(), "?")).join(',') + ")",
              values);
    if (!DM_BASE->commit_transaction())
        fail(bench, "the order save cannot commit");
}

}

int main(int argc, char *argv[])
{
    const TLargePointBench session(bench, argc, argv);

    TestDatabase db("sqlite");
    if (!db.open()
        || !db.exec("CREATE TABLE bench_order (id integer PRIMARY KEY AUTOINCREMENT, changeid int, employeeid int, "
                    "clientid int, objectid int, discountid int, guestcount int, totalsum decimal(15,2), "
                    "sumfromclient decimal(15,2), discountsum decimal(15,2), servicesum decimal(15,2), printed int, "
                    "closed int, creationdt datetime, dtclose datetime, note varchar(255), idlink varchar(50))"))
        fail(bench, db.lastError());

    // Set 1 holds the clients too.
    sync_iteration = 1;
    QList<qint64> saves;
    QTimer saver;
    saver.setTimerType(Qt::PreciseTimer);
    saver.setInterval(save_every_ms);
    QObject::connect(&saver, &QTimer::timeout, [&saves] {
        QElapsedTimer clock;
        clock.start();
        save_order(int(saves.size()));
        saves << clock.elapsed();
    });
    TStallMeter stalls;
    QElapsedTimer run;
    run.start();
    DM_SYNC->start();
    saver.start();
    while (sync_thread)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    saver.stop();
    const qint64 run_ms = run.elapsed();
    for (const TTable &table : large_tables)
        if (db.scalar(QString("SELECT COUNT(*) FROM %1").arg(table.name)).toInt() != table.rows)
            fail(bench, QString("%1 arrived incomplete").arg(table.name));
    if (saves.isEmpty() || db.scalar("SELECT COUNT(*) FROM bench_order").toInt() != saves.size())
        fail(bench, "the orders were not all saved");

    QList<qint64> sorted = saves;
    std::sort(sorted.begin(), sorted.end());
    print(QString("run with the large point: %1 ms; %2 order saves, median %3 ms, worst %4 ms")
              .arg(run_ms)
              .arg(saves.size())
              .arg(sorted[sorted.size() / 2])
              .arg(sorted.last()));
    print(QString("contention/main_stall_max_ms: %1").arg(stalls.longest_ms()));
    print(QString("contention/main_write_max_ms: %1").arg(sorted.last()));
    return 0;
}
