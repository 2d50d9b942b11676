#pragma once

#include <QAbstractHttpServer>
#include <QJsonArray>
#include <QString>

// The online fiscal service's token request "/api/Authorize": its one account gets a token, any other login or
// password the service's error Code 1. The control script "/emulator/control" (loopback only) sets the answer's
// body, its HTTP status or a delay before it, and reads the request log. Everything stays in memory.
class TWebKassaServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    TWebKassaServer(const QString &login, const QString &password, const QString &token, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    QByteArray control(const QByteArray &form);
    QByteArray authorize(const QByteArray &body) const;

    QString login;
    QString password;
    QString token;
    QByteArray body;      // an answer in place of the service's own, when set
    int status = 200;
    int delay_ms = 0;
    QJsonArray requests;
};
