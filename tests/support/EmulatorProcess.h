#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Starts an emulator program that prints its loopback port alone on its first line: the port, 0 with the reason in
// failure (the process then stopped).
quint16 start_emulator_process(QProcess &process, const QString &program, const QStringList &arguments,
                               QString &failure);
// Ends the emulator, killing it when it does not end by itself.
void stop_emulator_process(QProcess &process);
