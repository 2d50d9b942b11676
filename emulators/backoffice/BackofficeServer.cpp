/*
 * Turns each HTTP request into a TScriptRequest, finds the TScriptAnswer for it and writes that
 * answer back. handleRequest drives the path: script_request parses, answer decides, and the
 * result goes out through Qt's response or, for a delivery fault, straight onto the socket. Inside
 * answer the order counts: the control script comes first, then the session lookup, the log, the
 * fault, the tool files and at last the script table. Exceptions thrown on the way become a 500
 * answer.
 */
#include "emulators/backoffice/BackofficeServer.h"

#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Splits while the text is still percent-encoded, so an encoded separator stays in its value:
// "a=1%262&b" gives a = "1&2" and b = "". Order and repeated names are kept.
QList<QPair<QString, QString>> parse_form(QByteArray text)
{
    QList<QPair<QString, QString>> fields;
    // Must come before the percent decoding, or a real plus sent as %2B would turn into a space
    // too.
    text.replace('+', ' ');
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype split = pair.indexOf('=');
        const QByteArray name = split < 0 ? pair : pair.left(split);
        const QByteArray value = split < 0 ? QByteArray() : pair.mid(split + 1);
        fields.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return fields;
}

// The first header of that name in any letter case; an absent header and an empty one both give an
// empty string.
QString header(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &pair : request.headers()) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(pair.second);
    }
    return QString();
}

// The prefix compared includes the "=", so a cookie whose name merely begins alike is passed over.
// An empty result makes find_session report no session.
QString session_id(const QString &cookieHeader)
{
    for (const QString &part : cookieHeader.split(';')) {
        const QString cookie = part.trimmed();
        if (cookie.startsWith(QLatin1String(session_cookie_name) + '='))
            return cookie.mid(qstrlen(session_cookie_name) + 1);
    }
    return QString();
}

TScriptRequest script_request(const QHttpServerRequest &request)
{
    TScriptRequest parsed;
    parsed.method = QString::fromLatin1(
                        QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method())))
                        .toUpper();
    parsed.path = request.url().path();
    parsed.query = request.url().query(QUrl::FullyEncoded);
    parsed.cookie = header(request, "Cookie");
    // The query serves as the form only when the body is empty; with a body, the query's
    // parameters are left in parsed.query alone. The query is still fully encoded here, so
    // parse_form decodes it just once.
    parsed.fields = request.body().isEmpty() ? parse_form(parsed.query.toLatin1()) : parse_form(request.body());
    return parsed;
}

// What a crashed PHP script leaves: no caller can read an answer in it.
const QByteArray garbage_answer = "<br />\n<b>Fatal error</b>:  Allowed memory size exhausted in <b>index.php</b>"
                                  " on line <b>1</b><br />\n\xff\xfe";

// Builds the answer that stands in for the script's. A status fault without a value means 500, and
// a kind not named here sends the fault's value as plain text.
TScriptAnswer fault_answer(const TFault &fault)
{
    if (fault.kind == QLatin1String("status")) {
        const int status = fault.value.isEmpty() ? 500 : fault.value.toInt();
        return TScriptAnswer::text("Internal Server Error", status);
    }
    if (fault.kind == QLatin1String("redirect"))
        return TScriptAnswer::redirect("/login.php");
    if (fault.kind == QLatin1String("garbage")) {
        TScriptAnswer answer;
        answer.content_type = "text/html";
        answer.body = garbage_answer;
        return answer;
    }
    return TScriptAnswer::text(fault.value);
}

QByteArray status_head(const TScriptAnswer &answer, const QByteArray &framing)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " OK\r\nContent-Type: " + answer.content_type
                      + "\r\n" + framing + "\r\n";
    for (const auto &extra : answer.headers)
        head += extra.first + ": " + extra.second + "\r\n";
    return head + "\r\n";
}

// Sends the answer as the fault says, straight on the socket: cut short, or slowly in pieces.
void deliver_with_fault(QTcpSocket *socket, const TScriptAnswer &answer, const TFault &fault)
{
    const QByteArray &body = answer.body;
    if (fault.kind == QLatin1String("slow")) {
        socket->write(status_head(answer, "Content-Length: " + QByteArray::number(body.size())));
        // The value reads "bytes:milliseconds": "10:200" sends a body of 25 bytes as 10, 10 and 5,
        // one piece each 200 ms. The lower bound of 1 keeps the timer advancing to its end.
        const qsizetype piece = std::max(1, fault.value.section(':', 0, 0).toInt());
        auto *pacer = new QTimer(socket);
        pacer->setInterval(fault.value.section(':', 1, 1).toInt());
        auto sent = std::make_shared<qsizetype>(0);
        // Capturing by value copies the byte array although body is a reference; the answer itself
        // is gone before the first tick. The timer is a child of the socket, so it ends with it.
        QObject::connect(pacer, &QTimer::timeout, socket, [socket, pacer, body, piece, sent] {
            socket->write(body.mid(*sent, piece));
            *sent += piece;
            if (*sent >= body.size())
                pacer->deleteLater();
        });
        pacer->start();
        return;
    }
    const qsizetype kept = std::min<qsizetype>(fault.value.toLongLong(), body.size());
    // Sends the one chunk without the closing zero-length chunk; 26 kept bytes are announced as
    // "1a". The other branch announces the full length and sends fewer bytes, so either way the
    // client can tell that the body is incomplete.
    if (fault.kind == QLatin1String("cut_chunked"))
        socket->write(status_head(answer, "Transfer-Encoding: chunked") + QByteArray::number(kept, 16) + "\r\n"
                      + body.left(kept) + "\r\n");
    else
        socket->write(status_head(answer, "Content-Length: " + QByteArray::number(body.size())) + body.left(kept));
    socket->disconnectFromHost();
}

}

TBackofficeServer::TBackofficeServer(TBackofficeStore &store, QObject *parent)
    : QAbstractHttpServer(parent), store(store)
{
}

TScriptAnswer TBackofficeServer::answer(TScriptRequest &request, const QHostAddress &peer,
                                        std::optional<TFault> &delivery)
{
    // Handled ahead of the log and the faults, so a control call is not logged here and uses up no
    // fault meant for the workstation.
    if (request.path == QLatin1String(TBackofficeControl::script_path)) {
        if (!peer.isLoopback())
            return TScriptAnswer::text("forbidden", 403);
        return control.handle(store, request);
    }
    request.session = store.find_session(session_id(request.cookie));
    control.log(request);
    std::optional<TFault> fault = control.take_fault(request.path);
    // The script still runs for a delivery fault; only the sending of its answer changes, which
    // handleRequest does.
    if (fault && TBackofficeControl::is_delivery_fault(*fault)) {
        delivery = fault;
        fault.reset();
    }
    // A lost answer lets the handler run, so whatever it stored stays, while the caller sees a
    // 500.
    const bool lost = fault && fault->kind == QLatin1String("lost");
    if (fault && !lost) {
        if (fault->kind != QLatin1String("delay"))
            return fault_answer(*fault);
        // The emulator holds still for that long: the workstation's time-out runs out first.
        QThread::msleep(fault->value.toULong());
    }
    const QString tool_prefix = QStringLiteral("/front/local_exe/");
    if (request.path.startsWith(tool_prefix))
        return tool_file(request.path.mid(tool_prefix.size()));
    const TScript *script = find_script(request.path);
    if (!script)
        return TScriptAnswer::text("Not Found", 404);
    if (script->needs_session && !request.session)
        return TScriptAnswer::redirect("/login.php");
    TScriptAnswer answer = script->handler(store, request);
    return lost ? TScriptAnswer::text("Internal Server Error", 500) : answer;
}

TScriptAnswer TBackofficeServer::tool_file(const QString &name) const
{
    // A bare file name only: nothing outside the folder is served.
    QFile file(QDir(tools).filePath(name));
    // Without the check for an empty folder the name would resolve against the current directory.
    // The open stands last, so a refused name is not opened.
    if (tools.isEmpty() || name.isEmpty() || name.contains('/') || name.startsWith('.')
        || !file.open(QIODevice::ReadOnly))
        return TScriptAnswer::text("Not Found", 404);
    TScriptAnswer answer;
    answer.content_type = "application/octet-stream";
    answer.body = file.readAll();
    return answer;
}

bool TBackofficeServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    TScriptRequest parsed = script_request(request);
    TScriptAnswer result;
    std::optional<TFault> delivery;
    // Store errors arrive as exceptions. If a delivery fault was already taken when the handler
    // threw, the 500 answer goes out through that fault.
    try {
        result = answer(parsed, request.remoteAddress(), delivery);
    } catch (const std::exception &error) {
        result = TScriptAnswer::text(QString::fromUtf8(error.what()), 500);
    }
    if (delivery) {
        deliver_with_fault(socket, result, *delivery);
        return true;
    }
    QHttpServerResponse response(result.content_type, result.body,
                                 QHttpServerResponder::StatusCode(result.status));
    for (const auto &extra : result.headers)
        response.addHeader(extra.first, extra.second);
    response.write(makeResponder(request, socket));
    return true;
}

void TBackofficeServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
