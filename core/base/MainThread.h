#pragma once

#include <QCoreApplication>
#include <QThread>

#include <exception>

// Runs the work on the main thread and waits for it: at once when called there, otherwise handed over from the
// worker, which blocks until the main thread has done it; what the work throws is thrown again to the caller.
// Session values and windows belong to the main thread, so a worker publishes and shows through this.
template <typename Work> void run_on_main_thread(Work work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&work, &failure] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}
