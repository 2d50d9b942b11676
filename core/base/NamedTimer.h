#pragma once

#include "core/base/MainThreadWait.h"

#include <QTimer>

// A timer of the owner carrying its component name and interval, its time-out calling the owner's handler; a tick
// inside a main-thread HTTP wait runs after it, never inside it.
template <typename Owner>
QTimer *add_named_timer(Owner *owner, const char *name, int interval, void (Owner::*handler)())
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, owner,
                     [owner, timer, handler] { run_outside_main_wait(timer, [owner, handler] { (owner->*handler)(); }); });
    return timer;
}
