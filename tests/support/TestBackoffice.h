#pragma once

#include "TestModules.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Starts the back-office emulator on a free loopback port with a store of its own, and talks to its
// control script (faults and the request log). Stops it when destroyed.
class TestBackoffice
{
public:
    struct Request
    {
        QString method;
        QString path;
        QString query;
        QString cookie;
        QList<QPair<QString, QString>> fields;

        QString field(const QString &name) const;
        QStringList fieldNames() const;
    };

    TestBackoffice() = default;
    ~TestBackoffice();

    // The start of a cloud or synchronisation test program: the emulator, then the long-lived modules; false with
    // the reason in error(). close() deletes the modules and stops the emulator.
    bool open();
    void close();

    // Starts the emulator alone and waits until it answers; false with the reason in error().
    bool start();
    void stop();
    QString error() const { return failure; }

    quint16 port() const { return listening; }
    QString url() const;   // http://127.0.0.1:<port>, no trailing slash
    // The folder the emulator serves the workstation's tools from, created when missing.
    QString toolsFolder() const;

    // Points the workstation's cloud address at the emulator ("proxy_url", then compose_cloud_address()).
    void pointWorkstation() const;
    // Before each test: points the workstation at the emulator, clears its faults and its request log.
    bool reset();
    // Forgets every sign-in of the workstation: "login", "pass", "saveLogin", the stored and the live cookies.
    static void forgetSignIn();
    // Before each test of a signed-out workstation: reset(), then forgetSignIn().
    bool resetSignedOut();

    // kind: delay (value ms), status (value code), redirect, garbage, answer (value text), lost; cut and
    // cut_chunked (value: the body's bytes sent before the connection closes), slow (value "bytes:ms");
    // script "*" for every script; count = how many requests it affects, -1 until cleared; after = how many
    // requests it lets through first.
    bool setFault(const QString &script, const QString &kind, const QString &value = QString(), int count = -1,
                  int after = 0);
    bool clearFaults();
    QList<Request> requests();
    // The requests of one script path, in order.
    QList<Request> requests(const QString &path);
    bool clearRequests();

    static QString demoLogin();      // "<workplace>.<account>" of the first demo workplace
    static QString demoPassword();
    // A loopback port on which nothing listens.
    static quint16 closedPort();

    // Any action of the control script ("name=value" fields); answer receives its body.
    bool control(const QStringList &fields, QByteArray *answer = nullptr);

private:
    QTemporaryDir dir;
    QProcess process;
    QNetworkAccessManager manager;
    quint16 listening = 0;
    QString failure;
    std::unique_ptr<TestModules> modules;
};
