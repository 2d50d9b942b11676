#pragma once

#include "core/touch/U_FM_MESSAGE.h"
#include "platform/DeviceDrivers.h"

#include <QMutexLocker>
#include <QStringList>

// The answer of a register routine whose driver object was never created.
inline const QString no_driver = QStringLiteral("Ошибка при подключеннии FR драйвер не загружен");

// Runs the routine while holding the register, then shows what it has to tell: a message box waits for the user,
// and the register must not wait with it.
template <typename Routine> auto on_register(const QString &driver, Routine routine)
{
    QStringList messages;
    auto answer = [&] {
        QMutexLocker locked(&DeviceDrivers::registerLock(driver));
        return routine(messages);
    }();
    for (const QString &message : messages)
        show_message(message);
    return answer;
}
