#include "EmulatorProcess.h"

#include <QElapsedTimer>

quint16 start_emulator_process(QProcess &process, const QString &program, const QStringList &arguments,
                               QString &failure)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        failure = "the emulator did not start: " + process.errorString();
        return 0;
    }
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine() && clock.elapsed() < 20000) {
        if (!process.waitForReadyRead(500) && process.state() != QProcess::Running)
            break;
    }
    bool ok = false;
    const quint16 port = QString::fromLatin1(process.readLine()).trimmed().toUShort(&ok);
    if (!ok || port == 0) {
        failure = "the emulator printed no port";
        stop_emulator_process(process);
        return 0;
    }
    return port;
}

void stop_emulator_process(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
