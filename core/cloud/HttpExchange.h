#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

// One request of the cloud client: what is sent and how long the caller waits (0 = no limit of our own).
struct THttpRequest
{
    QUrl url;
    QByteArray verb = "POST";
    QByteArray content_type;
    QByteArray body;
    int time_out = 0;
    bool shared_cookies = true;
};

// How one exchange ended. The error texts carry the marks that callers look for ("Connect timed out.",
// "Read timed out.", the host-not-found text with 11001, the status line of an error answer).
struct THttpResult
{
    // Cut: the answer began with a success status but did not come whole.
    enum class Failure { None, HostNotFound, Refused, ConnectTimeout, ReadTimeout, Status, Cut, Other };

    Failure failure = Failure::None;
    int status = 0;
    QString body;          // the answer, also the body of an error status
    QByteArray bytes;      // the answer as it came, for files
    QString error_text;    // empty on success

    bool ok() const { return failure == Failure::None; }
    bool timed_out() const { return failure == Failure::ConnectTimeout || failure == Failure::ReadTimeout; }
};

// Sends the request on the calling thread's manager and waits in a local loop that takes no user input,
// so that a second tap cannot start another exchange; the time-out limits each pause, not the whole exchange.
// A reply cut short is a failure, never a body. Redirects are not followed; HTTP/2 is off;
// certificates are verified against the system's roots. Never throws.
THttpResult run_http_exchange(QNetworkAccessManager *manager, const THttpRequest &request);

// The same exchange over plain HTTP on a socket of its own, sent exactly once: the network manager sends a request
// again when a connection closes before the answer, which would register a fiscal check twice. The answer is read
// until the peer closes or its Content-Length or chunked body is whole.
THttpResult run_http_exchange_once(const THttpRequest &request);

// "name=value" texts as an HTML form body: each name and value percent-encoded as UTF-8 on its own,
// so that no value can add a field. A text without "=" is a name with an empty value.
QByteArray encode_form(const QStringList &params);
