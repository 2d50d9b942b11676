#pragma once

#include <QAbstractHttpServer>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>

// The iKKM register's web cash desk: "/apicheck" answers whether it is ready for the key, "/api" registers a
// cash check. Its state is its web-API key, the code it answers when ready is asked and the next key a check
// hands out; the control script "/emulator/control" (loopback only) sets them and the faults, and reads the
// request log. Everything stays in memory: the log holds the keys.
class TIkkmServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit TIkkmServer(const QString &key, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    using Fields = QList<QPair<QString, QString>>;

    // A fault of the next requests of a path ("*" every path): lost (the connection closes without an
    // answer), status (that HTTP status with the body "Internal Server Error"), delay (value ms before the
    // answer).
    struct Fault
    {
        QString path;
        QString kind;
        QString value;
        int remaining = -1;   // -1 until cleared
    };

    QByteArray control(const Fields &fields);
    QByteArray api_check(const Fields &fields) const;
    QByteArray api(const Fields &fields);
    bool take_fault(const QString &path, Fault &taken);

    QString key;
    QString ready = QStringLiteral("0");   // the answer of "/apicheck" to the right key
    QString next_key;                      // a check's answer: the new key; "0" (the key kept) when empty
    QList<Fault> faults;
    QJsonArray requests;
};
