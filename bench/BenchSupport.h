#pragma once

// What the benchmarks share: a process on a local database; for the synchronisation ones a large point in the
// emulator, the demo sign-in, the main thread's stall meter and the output.
#include "TestBackoffice.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/touch/PromptSeam.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace BenchSupport {

constexpr int items = 50000;
constexpr int clients = 100000;
constexpr int menu_entries = 50000;

// The large tables with their rows: those of the large point and the demo chain's own.
struct TTable
{
    const char *name;
    int rows;
};
inline const TTable large_tables[] = {{"s_items", items + 18}, {"s_clients", clients + 3},
                                      {"t_menu_items", menu_entries + 15}};

inline QStringList large_table_names()
{
    QStringList names;
    for (const TTable &table : large_tables)
        names << table.name;
    return names;
}

[[noreturn]] inline void fail(const char *bench, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", bench, text.toUtf8().constData());
    std::exit(1);
}

// For a run that returns its exit code: the failure said on the error output, and the code of a failed run.
inline int failed(const char *bench, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", bench, text.toUtf8().constData());
    return 1;
}

// main() of a benchmark on a local database: its own environment and the application, the program folder found.
inline int run_local(int &argc, char **argv, const std::function<int(const TestEnvironment &)> &run)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    program_dir = resolve_program_dir();
    return run(environment);
}

// Milliseconds of the step, the best of that many runs.
inline double best_ms(int runs, const std::function<void()> &step)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        step();
        best = std::min(best, double(clock.nsecsElapsed()) / 1e6);
    }
    return best;
}

inline void print(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The times of the runs of the work in milliseconds, fastest first.
inline QList<double> sorted_times_ms(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        times << clock.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times;
}

// The median of the runs of the work, in milliseconds.
inline double median_ms(int runs, const std::function<void()> &work)
{
    const QList<double> times = sorted_times_ms(runs, work);
    return times[times.size() / 2];
}

// Seeds the large point and remembers the demo sign-in, so that a run can sign in as the program does.
inline void prepare_large_point(const char *bench, TestBackoffice &backoffice)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    if (!backoffice.control({"action=seed_large", QString("items=%1").arg(items), QString("clients=%1").arg(clients),
                             QString("menu=%1").arg(menu_entries)},
                            &answer)
        || answer != "ok")
        fail(bench, "the emulator did not take the large point: " + QString::fromUtf8(answer));
    print(QString("large point in the emulator: %1 items, %2 clients, %3 menu entries (%4 ms)")
              .arg(items)
              .arg(clients)
              .arg(menu_entries)
              .arg(clock.elapsed()));
    set_registry_value("login", TestBackoffice::demoLogin());
    set_registry_value("pass", TestBackoffice::demoPassword());
    set_registry_value("saveLogin", "1");
}

// A benchmark's process: its own environment, the application, the emulator holding the large point, and the
// database, HTTP and synchronisation modules, the workstation pointed at the emulator and its sign-in remembered.
class TLargePointBench
{
public:
    TLargePointBench(const char *bench, int &argc, char **argv) : app(argc, argv)
    {
        app.setQuitOnLastWindowClosed(false);
        if (!backoffice.open())
            fail(bench, backoffice.error());
        DM_BASE = new TDM_BASE();
        DM_SYNC = new TDM_SYNC();
        backoffice.pointWorkstation();
        prepare_large_point(bench, backoffice);
    }
    ~TLargePointBench()
    {
        delete DM_SYNC;
        DM_SYNC = nullptr;
        delete DM_BASE;
        DM_BASE = nullptr;
    }

private:
    TestEnvironment environment;
    QApplication app;
    TPromptSeam prompts;
    TestBackoffice backoffice;
};

// The main thread's longest wait between two ticks of a short timer, beyond the tick itself.
class TStallMeter
{
public:
    TStallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(tick_ms);
        QObject::connect(&timer, &QTimer::timeout, [this] { longest = std::max(longest, clock.restart() - tick_ms); });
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

}
