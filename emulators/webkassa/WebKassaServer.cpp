/*
 * Answers the token request of a fiscal service, with answers that a control script can change
 * while it runs. Requests go through handleRequest, which treats the control path first and then
 * logs, delays and answers the others. What control stores in body, status and delay_ms shapes the
 * later answers until a reset. Control requests themselves are neither logged nor delayed.
 */
#include "emulators/webkassa/WebKassaServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrlQuery>

TWebKassaServer::TWebKassaServer(const QString &login, const QString &password, const QString &token,
                                 QObject *parent)
    : QAbstractHttpServer(parent), login(login), password(password), token(token)
{
}

// Unknown actions change nothing. A value that is no number is stored as 0 by toInt, and an empty
// value for "body" brings the service's own answer back.
QByteArray TWebKassaServer::control(const QByteArray &form)
{
    const QUrlQuery fields(QString::fromUtf8(form));
    // Full decoding turns each percent escape into its character, so a JSON body arrives as it was
    // before encoding.
    const QString value = fields.queryItemValue("value", QUrl::FullyDecoded);
    const QString action = fields.queryItemValue("action");
    if (action == "body")
        body = value.toUtf8();
    else if (action == "status")
        status = value.toInt();
    else if (action == "delay")
        delay_ms = value.toInt();
    else if (action == "log")
        return QJsonDocument(requests).toJson(QJsonDocument::Compact);
    else if (action == "reset") {
        body.clear();
        status = 200;
        delay_ms = 0;
        requests = QJsonArray();
    } else
        return "unknown action";
    return "ok";
}

// Text that is no JSON object reads as an empty login and password. A wrong account is told by the
// "Errors" body alone: the HTTP status comes from the status field in both cases.
QByteArray TWebKassaServer::authorize(const QByteArray &request) const
{
    const QJsonObject account = QJsonDocument::fromJson(request).object();
    const QJsonObject answer = account.value("Login").toString() == login
                                       && account.value("Password").toString() == password
                                   ? QJsonObject{{"Data", QJsonObject{{"Token", token}}}}
                                   : QJsonObject{{"Errors", QJsonArray{QJsonObject{{"Code", 1}, {"Text", ""}}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

bool TWebKassaServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    if (path == "/emulator/control") {
        makeResponder(request, socket)
            .write(request.remoteAddress().isLoopback() ? control(request.body()) : QByteArray("forbidden"),
                   "text/plain; charset=utf-8", QHttpServerResponder::StatusCode::Ok);
        return true;
    }
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    requests.append(QJsonObject{{"method", post ? "POST" : "OTHER"},
                                {"path", path},
                                {"content_type", QString::fromUtf8(request.value("Content-Type"))},
                                {"body", QString::fromUtf8(request.body())}});
    // The sleep blocks the server's thread, so other requests wait as well. The request is in the
    // log before the wait starts.
    if (delay_ms > 0)
        QThread::msleep(ulong(delay_ms));
    // Other paths and methods get 404 whatever body and status are set to, yet they are logged and
    // delayed too.
    if (path != "/api/Authorize" || !post) {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
        return true;
    }
    // A body that was set goes out without a look at the login or password.
    makeResponder(request, socket)
        .write(body.isEmpty() ? authorize(request.body()) : body, "application/json; charset=utf-8",
               QHttpServerResponder::StatusCode(status));
    return true;
}

void TWebKassaServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
