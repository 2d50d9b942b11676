/*
 * Runs an emulator as a child process, learns its port from the first output line and posts
 * commands to its control script.
 */
#include "EmulatorProcess.h"

#include "core/cloud/HttpExchange.h"

#include <QElapsedTimer>

quint16 start_emulator_process(QProcess &process, const QString &program, const QStringList &arguments,
                               QString &failure)
{
    // Only the error output is forwarded; standard output stays readable here for the port.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        failure = "the emulator did not start: " + process.errorString();
        return 0;
    }
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine() && clock.elapsed() < 20000) {
        // A wait of 500 ms may simply run out, so the loop gives up early only when the process
        // has ended too.
        if (!process.waitForReadyRead(500) && process.state() != QProcess::Running)
            break;
    }
    bool ok = false;
    // Text, an empty line or a number above 65535 clears ok.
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
        // Reached when the polite request was not obeyed within 5 seconds.
        process.kill();
        process.waitForFinished(5000);
    }
}

bool post_emulator_control(QNetworkAccessManager &manager, const QString &address, const QStringList &fields,
                           QByteArray *answer, int time_out_ms)
{
    THttpRequest request;
    request.url = QUrl(address + "emulator/control");
    request.content_type = "application/x-www-form-urlencoded";
    request.body = encode_form(fields);
    request.time_out = time_out_ms;
    request.shared_cookies = false;
    const THttpResult result = run_http_exchange(&manager, request);
    // The body is handed over for failed exchanges too.
    if (answer)
        *answer = result.body.toUtf8();
    return result.ok();
}
