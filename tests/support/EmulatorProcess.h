#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts an emulator program that prints its loopback port alone on its first line: the port, 0 with the reason in
// failure (the process then stopped).
quint16 start_emulator_process(QProcess &process, const QString &program, const QStringList &arguments,
                               QString &failure);
// Ends the emulator, killing it when it does not end by itself.
void stop_emulator_process(QProcess &process);

class QNetworkAccessManager;

// Posts a form to an emulator's control script "<address>emulator/control" and answers the HTTP outcome; the body goes
// to answer when one is given. An emulator stalled on purpose answers once it wakes, hence the long wait.
bool post_emulator_control(QNetworkAccessManager &manager, const QString &address, const QStringList &fields,
                           QByteArray *answer, int time_out_ms = 90000);
