#pragma once

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts the iKKM register emulator on a free loopback port and talks to its control script (its key, ready
// code, next key, faults and request log). Stops it when destroyed.
class TestIkkm
{
public:
    // One request the register received: its path and its form fields in order.
    struct Request
    {
        QString path;
        QStringList fields;   // "name=value"
    };

    TestIkkm() = default;
    ~TestIkkm() { stop(); }

    // Starts the emulator with the key and waits until it answers; false with the reason in error().
    bool start(const QString &key);
    void stop();
    QString error() const { return failure; }

    QString address() const;   // 127.0.0.1:<port>, as iKKMip holds it

    // action=set: key, ready (the /apicheck answer to the right key), next_key (the answer of the next check).
    bool set(const QString &name, const QString &value);
    // kind lost, status (value the HTTP status), delay (value ms); path "*" every path; count -1 until reset.
    bool setFault(const QString &path, const QString &kind, const QString &value = QString(), int count = -1);
    // Clears the faults, the log, the ready code and the next key.
    bool reset();
    QList<Request> requests();
    QString key();

private:
    bool control(const QStringList &fields, QByteArray *answer = nullptr);

    QProcess process;
    QNetworkAccessManager manager;
    quint16 listening = 0;
    QString failure;
};
