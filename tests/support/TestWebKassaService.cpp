/*
 * Runs the fiscal emulator as a child process and steers it with form posts: start() hands it the
 * header's login, password and token and keeps the port, address() builds the URL from that port,
 * and set(), reset() and requests() go through control().
 */
#include "TestWebKassaService.h"

#include "EmulatorProcess.h"


#include <QJsonDocument>

bool TestWebKassaService::start()
{
    listening = start_emulator_process(
        process, QStringLiteral(KUMBREX_BINARY_DIR) + "/emulators/webkassa/kumbrex_webkassa",
        {"--port", "0", "--login", login, "--password", password, "--token", token}, failure);
    return listening != 0;
}

void TestWebKassaService::stop()
{
    stop_emulator_process(process);
}

QString TestWebKassaService::address() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(listening);
}

bool TestWebKassaService::control(const QStringList &fields, QByteArray *answer)
{
    QByteArray body;
    const bool ok = post_emulator_control(manager, address(), fields, &body);
    if (answer)
        *answer = body;
    return ok && (answer || body == "ok");
}

bool TestWebKassaService::set(const QString &action, const QString &value)
{
    return control({"action=" + action, "value=" + value});
}

bool TestWebKassaService::reset()
{
    return control({"action=reset"});
}

QJsonArray TestWebKassaService::requests()
{
    QByteArray body;
    if (!control({"action=log"}, &body))
        return {};
    // A body that is no JSON array gives an empty array, the same result as a failed post.
    return QJsonDocument::fromJson(body).array();
}
