#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <memory>

// A loopback server on its own thread, answering every connection with the same bytes: the clients under test
// block the caller's thread while they wait.
class LoopbackPeer : public QThread
{
public:
    explicit LoopbackPeer(const QByteArray &reply) : reply(reply)
    {
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        server.moveToThread(this);
    }
    quint16 port = 0;

protected:
    QTcpServer server;
    QByteArray reply;
};

// A cash-control server: one framed message in, the reply out.
class CashControlPeer : public LoopbackPeer
{
public:
    using LoopbackPeer::LoopbackPeer;
    QByteArray received;

protected:
    void run() override
    {
        if (!server.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        while (socket->bytesAvailable() < 4 && socket->waitForReadyRead(5000)) {
        }
        const quint32 length = qFromBigEndian<quint32>(socket->peek(4).constData());
        while (socket->bytesAvailable() < 4 + qint64(length) && socket->waitForReadyRead(5000)) {
        }
        received = socket->readAll();
        socket->write(reply);
        socket->waitForBytesWritten(5000);
        socket->waitForDisconnected(5000);
    }
};

// A register's HTTP peer: each connection gets the raw bytes after the request, then is closed; connections are
// counted until a further one has not come for a while.
class RawHttpPeer : public LoopbackPeer
{
public:
    using LoopbackPeer::LoopbackPeer;
    int connections = 0;

protected:
    void run() override
    {
        while (server.waitForNewConnection(connections == 0 ? 10000 : 1500)) {
            ++connections;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            QByteArray request;
            while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(5000))
                request += socket->readAll();
            socket->write(reply);
            socket->waitForBytesWritten(5000);
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(5000);
        }
    }
};
