#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// A fault switched on for a script (or for every script, "*"):
//   delay    the answer comes after value milliseconds
//   status   the answer is an HTTP error status (value, 500 when empty)
//   redirect the answer is a redirect to the login page
//   garbage  the answer is a text no caller can parse
//   answer   the answer is the text value
//   lost     the script does its work, then its answer is lost (HTTP 500)
// and faults of the delivery of the script's own answer:
//   cut          the answer declares its whole length, then the connection closes after value bytes of the body
//   cut_chunked  the same for an answer sent in chunks: one chunk of value bytes, then the close
//   slow         the body goes in pieces, value "bytes:milliseconds": that many bytes, then that long a pause
struct TFault
{
    QString kind;
    QString value;
    int remaining = -1;   // requests it still affects; -1 until cleared
    int after = 0;        // requests it lets through before it starts
};

// The control script of the tests: it switches faults and reads the request log. The log stays in
// memory only, since it holds passwords and cookies.
class TBackofficeControl
{
public:
    static constexpr const char *script_path = "/emulator/control";

    // The faults that change how an answer is delivered rather than what it says.
    static bool is_delivery_fault(const TFault &fault);

    // Fields: action = fault (script, kind, value, count, after) | clear_faults | log | clear_log | reset
    //   | documents (the uploaded documents as JSON) | clear_documents
    //   | remains (warehouse, item, quantity, parent: one stock row of the store) | clear_remains
    //   | report_rows (script: the report's path, key, lines: its answer's lines joined by line breaks, none when
    //     empty; a reset forgets them),
    // or one of the actions on the reference tables (SyncScripts.h).
    TScriptAnswer handle(TBackofficeStore &store, const TScriptRequest &request);

    // The fault of the path, counted down; nothing when none is set.
    std::optional<TFault> take_fault(const QString &path);
    void log(const TScriptRequest &request);

private:
    QHash<QString, TFault> faults;
    QList<TScriptRequest> requests;
};
