#include "core/cloud/HttpExchange.h"

#include "core/base/MainThreadWait.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>

namespace {

// Answers are decoded by the charset they declare; UTF-8 when they declare none or one we do not know.
QString decode_body(const QByteArray &bytes, const QByteArray &contentType)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(contentType));
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

THttpResult failure(THttpResult::Failure kind, const QString &text)
{
    THttpResult result;
    result.failure = kind;
    result.error_text = text;
    return result;
}

// The body of a success that came whole, or the failure of one cut short: a transport error after the status
// line, fewer bytes than its Content-Length (a close that Qt may take for the end), an aborted chunked body.
THttpResult success_of(QNetworkReply *reply, THttpResult result, qint64 received)
{
    if (reply->error() != QNetworkReply::NoError)
        return failure(THttpResult::Failure::Cut, reply->errorString());
    bool declared = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&declared);
    // A compressed answer declares its compressed length: only the transport error tells for it.
    const bool encoded = reply->hasRawHeader("Content-Encoding");
    if (declared && !encoded && received < length)
        return failure(THttpResult::Failure::Cut, QStringLiteral("Connection Closed Gracefully. (%1 of %2 bytes)")
                                                      .arg(received)
                                                      .arg(length));
    return result;
}

THttpResult result_of(QNetworkReply *reply, bool timedOut, bool requestSent)
{
    if (timedOut)
        return requestSent ? failure(THttpResult::Failure::ReadTimeout, "Read timed out.")
                           : failure(THttpResult::Failure::ConnectTimeout, "Connect timed out.");

    THttpResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        result.status = status.toInt();
        const QByteArray bytes = reply->readAll();
        result.body = decode_body(bytes, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
        result.bytes = bytes;
        if (result.status < 200 || result.status > 299) {
            result.failure = THttpResult::Failure::Status;
            result.error_text = QStringLiteral("HTTP/1.1 %1 %2")
                                    .arg(result.status)
                                    .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
            return result;
        }
        return success_of(reply, result, bytes.size());
    }
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return result;
    case QNetworkReply::HostNotFoundError:
        return failure(THttpResult::Failure::HostNotFound, "Socket Error # 11001\nHost not found.");
    case QNetworkReply::ConnectionRefusedError:
        return failure(THttpResult::Failure::Refused, "Socket Error # 10061\nConnection refused.");
    default:
        return failure(THttpResult::Failure::Other, reply->errorString());
    }
}

}

THttpResult run_http_exchange(QNetworkAccessManager *manager, const THttpRequest &request)
{
    QNetworkRequest message(request.url);
    message.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    message.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!request.shared_cookies) {
        message.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        message.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    message.setSslConfiguration(tls);
    if (!request.content_type.isEmpty())
        message.setHeader(QNetworkRequest::ContentTypeHeader, request.content_type);

    QNetworkReply *reply = request.verb == "GET" ? manager->get(message)
                                                 : manager->sendCustomRequest(message, request.verb, request.body);
    bool timedOut = false;
    bool requestSent = false;
    QEventLoop loop;
    // The limit is one of inactivity: connecting, then each pause in the data; every byte moved restarts it.
    QTimer timer;
    timer.setSingleShot(true);
    const auto restart = [&timer, &request] {
        if (request.time_out > 0)
            timer.start(request.time_out);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, &loop, [&requestSent, &restart] {
        requestSent = true;
        restart();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, restart);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    restart();
    if (!reply->isFinished()) {
        const TMainThreadWait wait;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    const THttpResult result = result_of(reply, timedOut, requestSent);
    // Deleted now rather than later: a worker thread may run no event loop that would do it.
    delete reply;
    return result;
}

QByteArray encode_form(const QStringList &params)
{
    QByteArrayList fields;
    fields.reserve(params.size());
    for (const QString &param : params) {
        const qsizetype split = param.indexOf('=');
        const QString name = split < 0 ? param : param.left(split);
        const QString value = split < 0 ? QString() : param.mid(split + 1);
        fields.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    }
    return fields.join('&');
}
