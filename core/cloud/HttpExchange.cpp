/*
 * Carries out one HTTP exchange while the calling thread waits and turns each way it can end into
 * a THttpResult. One path hands the request to a QNetworkAccessManager and judges the finished
 * reply; the other writes the request by hand to a QTcpSocket, gathers the bytes and parses them
 * from the start at each arrival. Both wait in a local QEventLoop beside an idle timer that
 * progress signals restart, and the outcome is judged after the loop. The handlers work on locals
 * of the waiting function, so they must not outlive it.
 */
#include "core/cloud/HttpExchange.h"

#include "core/base/MainThreadWait.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Answers are decoded by the charset they declare; UTF-8 when they declare none or one we do not know.
QString decode_body(const QByteArray &bytes, const QByteArray &contentType)
{
    // Takes a quoted or bare name and stops at a quote, semicolon or space:
    // charset="windows-1251"; x=1 gives windows-1251.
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

// Starts from a fresh result, so status stays 0 and the body fields empty: what did arrive of a
// cut or timed-out answer is not handed on.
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
    // Stays false when the header is missing or is no number, and no length is compared then. With
    // 1000 declared and 600 received the answer is cut.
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
    // The timer's handler aborts the reply, which leaves an error in it as well; the flag is asked
    // first so that this counts as a time-out, even when headers and part of the body are already
    // there.
    if (timedOut)
        return requestSent ? failure(THttpResult::Failure::ReadTimeout, "Read timed out.")
                           : failure(THttpResult::Failure::ConnectTimeout, "Connect timed out.");

    THttpResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // With a status line present the status decides before reply->error(): Qt also reports a 404
    // as a network error, and the switch below would lose its status and body.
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

// The limit of one exchange is one of inactivity: connecting, then each pause in the data; every byte moved
// restarts it. 0 is no limit of our own.
struct TIdleLimit
{
    explicit TIdleLimit(int ms) : ms(ms)
    {
        timer.setSingleShot(true);
        // A coarse timer may fire 5 % late: a 10 000 ms limit would let a 10 500 ms answer through.
        timer.setTimerType(Qt::PreciseTimer);
    }
    // Starting a running timer begins its count anew. With ms at 0 or below it is not started, and
    // the wait lasts until the exchange itself ends.
    void restart()
    {
        if (ms > 0)
            timer.start(ms);
    }
    QTimer timer;
    int ms;
    // Set by the timeout handlers of the exchanges, not by the struct, and read after the loop to
    // tell why it ended.
    bool passed = false;
};

// An answer read off the socket: status line, headers and body, and whether the body is whole.
struct TRawAnswer
{
    bool head = false;
    bool whole = false;
    int status = 0;
    QString reason;
    QByteArray content_type;
    QByteArray body;
};

// A chunked body decoded; false while it is not whole.
bool dechunk(const QByteArray &raw, QByteArray &body)
{
    body.clear();
    qsizetype at = 0;
    // Each turn reads a size line and its data. For "4\r\nWiki\r\n0\r\n\r\n" the size line ends at
    // 1, the data starts at 3, the check needs 3 + 4 + 2 = 9 bytes (the 2 is the line end behind
    // the data), and the size line at 9 is the 0 that ends the body. On false, body holds the
    // chunks complete so far.
    for (;;) {
        const qsizetype line_end = raw.indexOf("\r\n", at);
        if (line_end < 0)
            return false;
        bool number = false;
        // Sizes are hexadecimal and may carry an extension after a semicolon: "1A;x=y" is 26
        // bytes.
        const qsizetype size = raw.mid(at, line_end - at).split(';').first().trimmed().toLongLong(&number, 16);
        if (!number)
            return false;
        at = line_end + 2;
        if (size == 0)
            return true;
        if (raw.size() < at + size + 2)
            return false;
        body += raw.mid(at, size);
        at += size + 2;
    }
}

// closed matters just for an answer with neither chunks nor a length, where the end of the
// connection is the one mark of its end.
TRawAnswer parse_raw_answer(const QByteArray &raw, bool closed)
{
    TRawAnswer answer;
    const qsizetype head_end = raw.indexOf("\r\n\r\n");
    if (head_end < 0)
        return answer;
    const QList<QByteArray> lines = raw.left(head_end).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    if (status.size() < 2 || !status.first().startsWith("HTTP/"))
        return answer;
    answer.head = true;
    answer.status = status.at(1).toInt();
    answer.reason = QString::fromLatin1(lines.first().trimmed()).section(' ', 2);
    // -1 stands for no Content-Length; a declared 0 is a real length and makes the answer whole
    // with its headers.
    qint64 length = -1;
    bool chunked = false;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "transfer-encoding")
            chunked = value.toLower().contains("chunked");
        else if (name == "content-type")
            answer.content_type = value;
    }
    const QByteArray rest = raw.mid(head_end + 4);
    if (chunked) {
        answer.whole = dechunk(rest, answer.body);
    } else if (length >= 0) {
        answer.body = rest.left(length);
        answer.whole = rest.size() >= length;
    } else {
        answer.body = rest;
        answer.whole = closed;
    }
    return answer;
}

QByteArray raw_request(const THttpRequest &request)
{
    const QUrl &url = request.url;
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // Connection: close asks the peer to close behind the answer, which gives an end to one that
    // declares no length.
    QByteArray text = request.verb + ' ' + path + " HTTP/1.1\r\nHost: " + url.authority(QUrl::FullyEncoded).toLatin1()
                      + "\r\nConnection: close\r\n";
    if (!request.content_type.isEmpty())
        text += "Content-Type: " + request.content_type + "\r\n";
    if (request.verb != "GET")
        text += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    return text + "\r\n" + request.body;
}

}

THttpResult run_http_exchange_once(const THttpRequest &request)
{
    // Declared before the loop, which is the context of every connection below: the loop is
    // destroyed first and takes the connections with it, so the socket's own destruction cannot
    // call a handler on dead locals.
    QTcpSocket socket;
    QByteArray raw;
    bool closed = false;
    QEventLoop loop;
    TIdleLimit limit(request.time_out);
    const auto restart = [&limit] { limit.restart(); };
    // The one place that writes the request, run by the single connected signal, so nothing is
    // sent twice.
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        socket.write(raw_request(request));
        restart();
    });
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &loop, restart);
    // Quits as soon as a declared body is complete, so a peer that keeps the connection open costs
    // no waiting.
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        raw += socket.readAll();
        restart();
        if (parse_raw_answer(raw, false).whole)
            loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        closed = true;
        loop.quit();
    });
    // Qt reports a close by the peer as an error, though it may be the regular end of an answer,
    // so it is noted as closed.
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed = true;
        loop.quit();
    });
    QObject::connect(&limit.timer, &QTimer::timeout, &loop, [&] {
        limit.passed = true;
        loop.quit();
    });
    restart();
    socket.connectToHost(request.url.host(), quint16(request.url.port(80)));
    {
        const TMainThreadWait wait;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    raw += socket.readAll();
    // Read before abort(), which leaves the socket unconnected. A close or any byte received also
    // proves that the connection stood, which decides between the two time-outs below.
    const bool connected = socket.state() == QAbstractSocket::ConnectedState || closed || !raw.isEmpty();
    const QAbstractSocket::SocketError error = socket.error();
    socket.abort();

    const TRawAnswer answer = parse_raw_answer(raw, closed);
    if (answer.head && answer.whole) {
        THttpResult result;
        result.status = answer.status;
        result.bytes = answer.body;
        result.body = decode_body(answer.body, answer.content_type);
        // An error status keeps its body: postQuery_iKKM hands it to its caller.
        if (answer.status < 200 || answer.status > 299) {
            result.failure = THttpResult::Failure::Status;
            result.error_text = QStringLiteral("HTTP/1.1 %1 %2").arg(answer.status).arg(answer.reason);
        }
        return result;
    }
    // Asked before Cut: an answer with 300 of its declared 500 bytes when the limit passes is a
    // read time-out.
    if (limit.passed)
        return connected ? failure(THttpResult::Failure::ReadTimeout, "Read timed out.")
                         : failure(THttpResult::Failure::ConnectTimeout, "Connect timed out.");
    if (answer.head)
        return failure(THttpResult::Failure::Cut, QStringLiteral("Connection Closed Gracefully. (%1 of the answer)")
                                                      .arg(answer.body.size()));
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return failure(THttpResult::Failure::HostNotFound, "Socket Error # 11001\nHost not found.");
    case QAbstractSocket::ConnectionRefusedError:
        return failure(THttpResult::Failure::Refused, "Socket Error # 10061\nConnection refused.");
    default:
        return failure(THttpResult::Failure::Other, closed ? QStringLiteral("Connection closed without an answer.")
                                                           : socket.errorString());
    }
}

THttpResult run_http_exchange(QNetworkAccessManager *manager, const THttpRequest &request)
{
    QNetworkRequest message(request.url);
    message.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    message.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Both directions are switched off: the manager's jar neither adds cookies to the request nor
    // takes any from the answer.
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
    bool requestSent = false;
    QEventLoop loop;
    TIdleLimit limit(request.time_out);
    const auto restart = [&limit] { limit.restart(); };
    QObject::connect(reply, &QNetworkReply::requestSent, &loop, [&requestSent, &restart] {
        requestSent = true;
        restart();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, restart);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // abort() makes the reply emit finished, and that quits the loop, so no quit is needed here.
    QObject::connect(&limit.timer, &QTimer::timeout, &loop, [&limit, reply] {
        limit.passed = true;
        reply->abort();
    });
    restart();
    // A reply that has finished already has no signal left to end the loop.
    if (!reply->isFinished()) {
        const TMainThreadWait wait;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    const THttpResult result = result_of(reply, limit.passed, requestSent);
    // Deleted now rather than later: a worker thread may run no event loop that would do it.
    delete reply;
    return result;
}

QByteArray encode_form(const QStringList &params)
{
    QByteArrayList fields;
    fields.reserve(params.size());
    for (const QString &param : params) {
        // The first "=" alone divides: "sum=1=2&x" becomes "sum=1%3D2%26x".
        const qsizetype split = param.indexOf('=');
        const QString name = split < 0 ? param : param.left(split);
        const QString value = split < 0 ? QString() : param.mid(split + 1);
        fields.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    }
    return fields.join('&');
}
