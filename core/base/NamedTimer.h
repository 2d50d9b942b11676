#pragma once

#include <QTimer>

// A timer of the owner carrying its component name and interval, its time-out calling the owner's handler.
template <typename Owner>
QTimer *add_named_timer(Owner *owner, const char *name, int interval, void (Owner::*handler)())
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, owner, handler);
    return timer;
}
