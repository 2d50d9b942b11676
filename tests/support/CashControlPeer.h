/*
 * Plays one exchange of a length-prefixed protocol: the constructor already listens, so port is
 * known before start(), and run() takes one connection, reads a message and sends the prepared
 * reply. Read received only after the thread has finished.
 */
#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <memory>

// A cash-control server on its own thread: the link blocks the caller's thread while it waits.
class CashControlPeer : public QThread
{
public:
    explicit CashControlPeer(const QByteArray &reply) : reply(reply)
    {
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        server.moveToThread(this);
    }
    quint16 port = 0;
    QByteArray received;

protected:
    void run() override
    {
        if (!server.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        while (socket->bytesAvailable() < 4 && socket->waitForReadyRead(5000)) {
        }
        // Peeking leaves the prefix in the buffer: a length of 5 means waiting for 9 bytes, all
        // kept in received.
        const quint32 length = qFromBigEndian<quint32>(socket->peek(4).constData());
        while (socket->bytesAvailable() < 4 + qint64(length) && socket->waitForReadyRead(5000)) {
        }
        received = socket->readAll();
        socket->write(reply);
        socket->waitForBytesWritten(5000);
        socket->waitForDisconnected(5000);
    }

private:
    QTcpServer server;
    QByteArray reply;
};
