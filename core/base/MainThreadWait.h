#pragma once

#include <QObject>

#include <functional>

// While the main thread waits for an answer in a local event loop (an HTTP exchange), its timers still fire.
// A timer handler that would start another cloud call, a synchronisation or a modal box inside that wait is
// held back instead and runs once the outermost wait is over.
class TMainThreadWait
{
public:
    // Marks a wait when constructed on the main thread; does nothing on a worker.
    TMainThreadWait();
    ~TMainThreadWait();
    TMainThreadWait(const TMainThreadWait &) = delete;
    TMainThreadWait &operator=(const TMainThreadWait &) = delete;

private:
    bool counted = false;
};

// True while the main thread is inside such a wait.
bool main_thread_waiting();

// Runs the handler now, or, inside a wait, once after it: a source that fires several times during one wait
// (a timer) runs once. The handler is dropped when its source is destroyed first.
void run_outside_main_wait(QObject *source, const std::function<void()> &handler);
