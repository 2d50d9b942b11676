/*
 * Holds handlers back while the main thread is in a wait and releases them when the outermost wait
 * ends. TMainThreadWait counts the depth; run_outside_main_wait runs a handler at once at depth 0
 * and otherwise stores it, one per source.
 */
#include "core/base/MainThreadWait.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

struct THeldHandler
{
    QPointer<QObject> source;
    std::function<void()> handler;
};

// Main thread only.
int wait_depth = 0;
QList<THeldHandler> held_handlers;

bool on_main_thread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}

TMainThreadWait::TMainThreadWait()
{
    if (!on_main_thread())
        return;
    counted = true;
    ++wait_depth;
}

TMainThreadWait::~TMainThreadWait()
{
    // With two nested waits the inner one lowers the depth from 2 to 1 and returns; the outer one
    // reaches 0 and releases the list.
    if (!counted || --wait_depth > 0)
        return;
    // Posted rather than run here: the wait's caller has its answer first.
    const QList<THeldHandler> due = std::exchange(held_handlers, {});
    for (const THeldHandler &held : due)
        if (held.source)
            QTimer::singleShot(0, held.source.data(), held.handler);
}

bool main_thread_waiting()
{
    return wait_depth > 0 && on_main_thread();
}

void run_outside_main_wait(QObject *source, const std::function<void()> &handler)
{
    if (!main_thread_waiting()) {
        handler();
        return;
    }
    // The first handler stored for a source stays; later ones from it are dropped during the wait.
    for (const THeldHandler &held : held_handlers)
        if (held.source == source)
            return;
    held_handlers.append({source, handler});
}
