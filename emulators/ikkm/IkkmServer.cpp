/*
 * Emulates the register over HTTP with state held in memory. Control requests set the key, the
 * ready code, the next key and the faults. Every other request is logged, may meet a fault, and is
 * then answered by path. Refusals of the register travel as codes in the body of a normal answer,
 * and an unknown path gets the wrong-method code. A successful check can replace the key, so later
 * requests depend on earlier ones.
 */
#include "emulators/ikkm/IkkmServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

namespace {

// The register's answer codes.
const QByteArray wrong_key = "-1";
const QByteArray wrong_method = "-8";
const QByteArray not_digits = "-9";
const QByteArray cash_below_sale = "-10";

// Plus signs become spaces before percent-decoding, so an encoded plus survives: "a+b%2Bc" gives
// "a b+c". A pair without "=" gets an empty value, and repeated names are kept in order.
QList<QPair<QString, QString>> parse_form(QByteArray text)
{
    QList<QPair<QString, QString>> fields;
    text.replace('+', ' ');
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype split = pair.indexOf('=');
        fields.append({QUrl::fromPercentEncoding(split < 0 ? pair : pair.left(split)),
                       QUrl::fromPercentEncoding(split < 0 ? QByteArray() : pair.mid(split + 1))});
    }
    return fields;
}

// The first of repeated names wins. A missing field and an empty one both give empty text, so
// callers that must tell them apart ask has().
QString field(const QList<QPair<QString, QString>> &fields, const QString &name)
{
    for (const auto &pair : fields)
        if (pair.first == name)
            return pair.second;
    return QString();
}

bool has(const QList<QPair<QString, QString>> &fields, const QString &name)
{
    for (const auto &pair : fields)
        if (pair.first == name)
            return true;
    return false;
}

// Empty text, signs and decimal points fail: "1250" passes, "12.50" and "-5" do not.
bool digits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

}

TIkkmServer::TIkkmServer(const QString &apiKey, QObject *parent) : QAbstractHttpServer(parent), key(apiKey) {}

QByteArray TIkkmServer::control(const Fields &fields)
{
    const QString action = field(fields, "action");
    if (action == "fault") {
        // Without a readable count the fault gets -1 and stays until "reset"; a count of 2 covers
        // two matching requests.
        bool counted = false;
        const int count = field(fields, "count").toInt(&counted);
        faults.append({field(fields, "path"), field(fields, "kind"), field(fields, "value"), counted ? count : -1});
    } else if (action == "set") {
        // Testing for presence lets a field sent empty clear its value, for example to withdraw a
        // next key.
        if (has(fields, "key"))
            key = field(fields, "key");
        if (has(fields, "ready"))
            ready = field(fields, "ready");
        if (has(fields, "next_key"))
            next_key = field(fields, "next_key");
    } else if (action == "state") {
        return QJsonDocument(QJsonObject{{"key", key}, {"ready", ready}, {"next_key", next_key}})
            .toJson(QJsonDocument::Compact);
    } else if (action == "log") {
        return QJsonDocument(requests).toJson(QJsonDocument::Compact);
    } else if (action == "reset") {
        // The key itself is kept, so a key handed out by an earlier check stays valid after a
        // reset.
        faults.clear();
        requests = QJsonArray();
        ready = QStringLiteral("0");
        next_key.clear();
    } else {
        return "unknown action";
    }
    return "ok";
}

QByteArray TIkkmServer::api_check(const Fields &fields) const
{
    return field(fields, "key") == key ? ready.toUtf8() : wrong_key;
}

QByteArray TIkkmServer::api(const Fields &fields)
{
    if (field(fields, "key") != key)
        return wrong_key;
    // When both fields are sent, "sale" wins. A missing "cash" reads as empty and is refused as
    // not digits.
    const bool sale = has(fields, "sale");
    const QString total = field(fields, sale ? "sale" : "saleReturn");
    const QString cash = field(fields, "cash");
    if ((!sale && !has(fields, "saleReturn")) || !digits(total) || !digits(cash))
        return not_digits;
    // A sale of 500 with cash 400 is refused, and with cash 500 it passes. Returns skip this
    // comparison.
    if (sale && cash.toLongLong() < total.toLongLong())
        return cash_below_sale;
    if (next_key.isEmpty() || next_key == "0")
        return "0";
    // The next key takes effect at once and is used up: the old key is wrong from the next request
    // on, and the next check answers "0" unless another key has been set.
    key = next_key;
    next_key.clear();
    return key.toUtf8();
}

// The first fault in the list that fits the path is taken, one per request. It is copied out
// before the count drops, because erasing the entry invalidates the iterator. A count of -1 is
// never reduced.
bool TIkkmServer::take_fault(const QString &path, Fault &taken)
{
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->path != path && it->path != "*")
            continue;
        taken = *it;
        if (it->remaining > 0 && --it->remaining == 0)
            faults.erase(it);
        return true;
    }
    return false;
}

bool TIkkmServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    const Fields fields = parse_form(request.body());
    QByteArray body;
    auto status = QHttpServerResponder::StatusCode::Ok;
    // Control requests are handled before the log and the faults, so a "*" fault cannot block the
    // "reset" that clears it, and the log holds only register traffic.
    if (path == "/emulator/control") {
        body = request.remoteAddress().isLoopback() ? control(fields) : QByteArray("forbidden");
    } else {
        QJsonArray logged;
        for (const auto &pair : fields)
            logged.append(QJsonArray{pair.first, pair.second});
        // Logged before the fault is applied, so a request whose answer is lost still appears in
        // the log.
        requests.append(QJsonObject{{"method", request.method() == QHttpServerRequest::Method::Post ? "POST" : "OTHER"},
                                    {"path", path},
                                    {"fields", logged}});
        Fault fault;
        if (take_fault(path, fault)) {
            // "lost" and "status" return before the register code runs, so such a check does not
            // change the key. Returning true marks the request as handled.
            if (fault.kind == "lost") {
                socket->abort();
                return true;
            }
            if (fault.kind == "status") {
                status = QHttpServerResponder::StatusCode(fault.value.isEmpty() ? 500 : fault.value.toInt());
                makeResponder(request, socket).write(QByteArray("Internal Server Error"), "text/plain", status);
                return true;
            }
            // The sleep blocks the thread handling requests, so others served on it wait too.
            // Afterwards the request gets its normal answer.
            if (fault.kind == "delay")
                QThread::msleep(fault.value.toULong());
        }
        if (request.method() != QHttpServerRequest::Method::Post)
            body = wrong_method;
        else if (path == "/apicheck")
            body = api_check(fields);
        else if (path == "/api")
            body = api(fields);
        else
            body = wrong_method;
    }
    makeResponder(request, socket).write(body, "text/plain; charset=utf-8", status);
    return true;
}

void TIkkmServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
