#pragma once

#include "emulators/backoffice/BackofficeStore.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// One request as a script sees it: the form fields (of the body, else of the query) in their order.
struct TScriptRequest
{
    QString method;
    QString path;
    QString query;
    QList<QPair<QString, QString>> fields;
    QString cookie;                    // the Cookie header as sent
    std::optional<TSession> session;   // the session of the session cookie, when it is valid

    QString field(const QString &name) const;
};

struct TScriptAnswer
{
    int status = 200;
    QByteArray content_type = "text/plain; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static TScriptAnswer text(const QString &text, int status = 200);
    static TScriptAnswer redirect(const QByteArray &location);
};

using TScriptHandler = TScriptAnswer (*)(TBackofficeStore &store, const TScriptRequest &request);

// A script of the back office. Scripts that need a session are given one; without it the
// service answers with a redirect to the login page.
struct TScript
{
    const char *path;
    bool needs_session;
    TScriptHandler handler;
};

// Every script the emulator serves, one handler per path.
const TScript *find_script(const QString &path);
