#pragma once

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>

// Starts the online fiscal service emulator on a free loopback port with its one account and talks to its control
// script (the answer's body, status and delay, the request log). Stops it when destroyed.
class TestWebKassaService
{
public:
    static constexpr const char *login = "kassa@kumbrex.test";
    static constexpr const char *password = "kassa-test";
    static constexpr const char *token = "emulator-token";

    TestWebKassaService() = default;
    ~TestWebKassaService() { stop(); }

    // Starts the emulator and waits until it answers; false with the reason in error().
    bool start();
    void stop();
    QString error() const { return failure; }

    QString address() const;   // http://127.0.0.1:<port>/, as the option web_kassa_domen holds it

    // action body, status or delay with its value; reset clears them and the log.
    bool set(const QString &action, const QString &value);
    bool reset();
    // Each request received: method, path, content_type and body.
    QJsonArray requests();

private:
    bool control(const QStringList &fields, QByteArray *answer = nullptr);

    QProcess process;
    QNetworkAccessManager manager;
    quint16 listening = 0;
    QString failure;
};
