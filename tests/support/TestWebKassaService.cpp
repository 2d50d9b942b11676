#include "TestWebKassaService.h"

#include "EmulatorProcess.h"

#include "core/cloud/HttpExchange.h"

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
    THttpRequest request;
    request.url = QUrl(address() + "emulator/control");
    request.content_type = "application/x-www-form-urlencoded";
    request.body = encode_form(fields);
    request.time_out = 90000;   // after a delay the emulator answers once it wakes
    request.shared_cookies = false;
    const THttpResult result = run_http_exchange(&manager, request);
    if (answer)
        *answer = result.body.toUtf8();
    return result.ok() && (answer || result.body == "ok");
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
    return QJsonDocument::fromJson(body).array();
}
