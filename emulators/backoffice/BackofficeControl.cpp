/*
 * Lets tests steer the emulated back office through one script whose "action" field names the
 * command. A command is offered to table_control_action first and then matched against the actions
 * here, which answer "ok", a JSON list, or status 400 for a bad command. Faults and the request
 * log live in this object, while documents, stock, plugins and report rows live in the store
 * passed with the call. The fault action fills the table that take_fault uses up request by
 * request, and log() gathers what the log action returns.
 */
#include "emulators/backoffice/BackofficeControl.h"

#include "emulators/backoffice/SyncScripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A fault kind must stand in one of these two lists or handle() refuses it; the second list also
// decides is_delivery_fault.
const QStringList answer_fault_kinds = {"delay", "status", "redirect", "garbage", "answer", "lost"};
const QStringList delivery_fault_kinds = {"cut", "cut_chunked", "slow"};

QJsonObject logged(const TScriptRequest &request)
{
    // Pairs in an array, not an object, keep the order of the fields and any name sent twice.
    QJsonArray fields;
    for (const auto &field : request.fields)
        fields.append(QJsonArray{field.first, field.second});
    return {{"method", request.method}, {"path", request.path}, {"query", request.query},
            {"cookie", request.cookie}, {"fields", fields}};
}

TScriptAnswer json_answer(const QJsonArray &entries)
{
    TScriptAnswer answer;
    answer.content_type = "application/json; charset=utf-8";
    answer.body = QJsonDocument(entries).toJson(QJsonDocument::Compact);
    return answer;
}

QJsonArray stored_documents(const TBackofficeStore &store)
{
    QJsonArray entries;
    // cloud_id goes out as text, so a reader that holds JSON numbers as doubles does not round ids
    // above 2^53.
    for (const TStoredDocument &document : store.documents())
        entries.append(QJsonObject{{"cloud_id", QString::number(document.cloud_id)},
                                   {"workplace_id", document.workplace_id},
                                   {"kind", document.kind},
                                   {"local_id", document.local_id},
                                   {"receipts", document.receipts},
                                   {"content", document.content}});
    return entries;
}

}

TScriptAnswer TBackofficeControl::handle(TBackofficeStore &store, const TScriptRequest &request)
{
    // An action answered here never reaches the chain below, so a new action must not share a name
    // with a table action.
    if (std::optional<TScriptAnswer> answer = table_control_action(store, request))
        return *answer;
    const QString action = request.field("action");
    if (action == QLatin1String("fault")) {
        const QString kind = request.field("kind");
        if ((!answer_fault_kinds.contains(kind) && !delivery_fault_kinds.contains(kind))
            || request.field("script").isEmpty())
            return TScriptAnswer::text("unknown fault", 400);
        // A missing or non-numeric count becomes -1, which lasts until cleared. A missing "after"
        // reads as 0, so the fault starts with the next request.
        bool counted = false;
        const int count = request.field("count").toInt(&counted);
        // Each script path holds one fault: a second one for the same path replaces the first,
        // counters included.
        faults.insert(request.field("script"),
                      TFault{kind, request.field("value"), counted ? count : -1, request.field("after").toInt()});
    } else if (action == QLatin1String("clear_faults")) {
        faults.clear();
    } else if (action == QLatin1String("log")) {
        QJsonArray entries;
        for (const TScriptRequest &entry : requests)
            entries.append(logged(entry));
        return json_answer(entries);
    } else if (action == QLatin1String("clear_log")) {
        requests.clear();
    } else if (action == QLatin1String("documents")) {
        return json_answer(stored_documents(store));
    } else if (action == QLatin1String("clear_documents")) {
        store.clear_documents();
    } else if (action == QLatin1String("remains")) {
        // A missing field is an empty text, which converts to 0; a row sent without a parent gets
        // parent 0.
        store.set_remains(request.field("warehouse").toInt(), request.field("item").toInt(),
                          request.field("quantity").toDouble(), request.field("parent").toInt());
    } else if (action == QLatin1String("clear_remains")) {
        store.clear_remains();
    } else if (action == QLatin1String("plugins")) {
        store.set_plugins(request.field("workplace").toInt(), request.field("loyalty") == "1",
                          request.field("terminal") == "1", request.field("terminal_setting"),
                          request.field("service") == "1");
    } else if (action == QLatin1String("report_rows")) {
        const QString lines = request.field("lines");
        // Splitting an empty text would give one empty line, so the case of no lines is handled
        // apart.
        store.set_report_rows(request.field("script"), request.field("key"),
                              lines.isEmpty() ? QStringList() : lines.split('\n'));
    } else if (action == QLatin1String("reset")) {
        // Documents, stock rows and plugin settings outlive a reset; the first two have clearing
        // actions of their own.
        faults.clear();
        requests.clear();
        store.clear_report_rows();
    } else {
        return TScriptAnswer::text("unknown action", 400);
    }
    return TScriptAnswer::text("ok");
}

bool TBackofficeControl::is_delivery_fault(const TFault &fault)
{
    return delivery_fault_kinds.contains(fault.kind);
}

std::optional<TFault> TBackofficeControl::take_fault(const QString &path)
{
    // A fault set for the path itself comes before the one for "*".
    for (const QString &key : {path, QStringLiteral("*")}) {
        auto found = faults.find(key);
        if (found == faults.end())
            continue;
        // With after = 2, two requests pass and the third is hit. While the path's own fault is
        // waiting, the "*" fault is not consulted and its counters stand still.
        if (found->after > 0) {
            --found->after;
            return std::nullopt;
        }
        // Copied before the countdown, since erase() makes the iterator invalid.
        const TFault fault = *found;
        // With a count of 2 the first request leaves 1 and the second leaves 0, which removes the
        // fault; -1 fails the first test and so stays.
        if (found->remaining > 0 && --found->remaining == 0)
            faults.erase(found);
        return fault;
    }
    return std::nullopt;
}

void TBackofficeControl::log(const TScriptRequest &request)
{
    requests.append(request);
}
