/*
 * Drives the emulator process over HTTP: start() keeps the port it was given, address() builds
 * host and port from it, and set(), setFault(), reset(), requests() and key() each become one form
 * post through control(). They need a successful start() first, as listening is 0 until then.
 */
#include "TestIkkm.h"

#include "EmulatorProcess.h"


#include <QJsonDocument>
#include <QJsonObject>

bool TestIkkm::start(const QString &key)
{
    // Port 0 asks the system for a free port; the number that comes back is the real one, and 0
    // stands for failure.
    listening = start_emulator_process(process, QStringLiteral(KUMBREX_BINARY_DIR) + "/emulators/ikkm/kumbrex_ikkm",
                                       {"--port", "0", "--key", key}, failure);
    return listening != 0;
}

void TestIkkm::stop()
{
    stop_emulator_process(process);
}

QString TestIkkm::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(listening);
}

bool TestIkkm::control(const QStringList &fields, QByteArray *answer)
{
    QByteArray body;
    const bool ok = post_emulator_control(manager, "http://" + address() + "/", fields, &body);
    if (answer)
        *answer = body;
    // With answer given, the caller judges the body; without it only the exact body "ok" counts as
    // success.
    return ok && (answer || body == "ok");
}

bool TestIkkm::set(const QString &name, const QString &value)
{
    return control({"action=set", name + "=" + value});
}

bool TestIkkm::setFault(const QString &path, const QString &kind, const QString &value, int count)
{
    return control({"action=fault", "path=" + path, "kind=" + kind, "value=" + value,
                    "count=" + QString::number(count)});
}

bool TestIkkm::reset()
{
    return control({"action=reset"});
}

QList<TestIkkm::Request> TestIkkm::requests()
{
    QByteArray body;
    QList<Request> entries;
    if (!control({"action=log"}, &body))
        return entries;
    for (const QJsonValue &entry : QJsonDocument::fromJson(body).array()) {
        Request request;
        request.path = entry["path"].toString();
        for (const QJsonValue &field : entry["fields"].toArray())
            request.fields << field[0].toString() + "=" + field[1].toString();
        entries << request;
    }
    return entries;
}

QString TestIkkm::key()
{
    QByteArray body;
    control({"action=state"}, &body);
    return QJsonDocument::fromJson(body).object()["key"].toString();
}
