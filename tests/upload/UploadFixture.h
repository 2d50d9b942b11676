#pragma once

#include "TestBackoffice.h"
#include "TestDatabase.h"

#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/base/kumbrexLogs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <memory>

// A document the emulator keeps: one per workplace, class and local id.
struct StoredDocument
{
    QString cloud_id;
    QString kind;
    QString local_id;
    int receipts = 0;
    QString content;
};

// The back-office emulator with the upload's control actions: the stored documents and the stock rows.
class UploadBackoffice : public TestBackoffice
{
public:
    // Before each test: no faults, no request log, no documents, no stock, and the workstation signed in.
    bool prepare()
    {
        if (!reset() || !control({"action=clear_documents"}) || !control({"action=clear_remains"}))
            return false;
        const QString answer = DM_HTTP->postQuery(
            "/login_ajax.php",
            {"login=" + demoLogin(), "password=" + demoPassword(), "chk=0"}, 10000);
        return answer.contains("\"type\":\"login\"");
    }

    QList<StoredDocument> documents()
    {
        QByteArray answer;
        QList<StoredDocument> list;
        if (!control({"action=documents"}, &answer))
            return list;
        for (const QJsonValue &entry : QJsonDocument::fromJson(answer).array())
            list << StoredDocument{entry["cloud_id"].toString(), entry["kind"].toString(), entry["local_id"].toString(),
                                   entry["receipts"].toInt(), entry["content"].toString()};
        return list;
    }

    // The stored document of that kind (an open order counts as "d_order") and local id.
    StoredDocument document(const QString &kind, const QVariant &local_id)
    {
        const QString wanted = kind == "d_order_online" ? "d_order" : kind;
        for (const StoredDocument &document : documents()) {
            const QString stored = document.kind == "d_order_online" ? "d_order" : document.kind;
            if (stored == wanted && document.local_id == local_id.toString())
                return document;
        }
        return {};
    }

    bool setRemains(int warehouse, int item, double quantity, int parent = 0)
    {
        return control({"action=remains", "warehouse=" + QString::number(warehouse), "item=" + QString::number(item),
                     "quantity=" + QString::number(quantity), "parent=" + QString::number(parent)});
    }

    // The upload's posts, in their order, and the kinds they carried.
    QList<Request> uploads() { return requests("/front/php_local/recieveDoc.php"); }
    QStringList uploadKinds()
    {
        QStringList kinds;
        for (const Request &post : uploads())
            kinds << post.field("type");
        return kinds;
    }
};

// The synchronisation thread's two connections, opened on the calling thread the way the run opens them.
struct SyncConnections
{
    SyncConnections()
        : base(DM_BASE->ConnectSync("kt_sync_connection")), logs(DM_BASE->ConnectSyncLogs("kt_sync_logs"))
    {
    }
    ~SyncConnections()
    {
        TDM_BASE::remove_connection(base);
        TDM_BASE::remove_connection(logs);
    }
    SyncConnections(const SyncConnections &) = delete;
    SyncConnections &operator=(const SyncConnections &) = delete;

    QSqlDatabase base;
    QSqlDatabase logs;
};

// The first column of the first row on the connection; invalid when there is none.
inline QVariant scalar_on(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(db);
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec() && query.next() ? query.value(0) : QVariant();
}

inline bool exec_on(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(db);
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    const bool ok = query.exec();
    if (!ok)
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    return ok;
}

// Collects the screen-log lines written while it lives.
class ScreenLogRecorder
{
public:
    ScreenLogRecorder()
    {
        connection = QObject::connect(&TScreenLog::instance(), &TScreenLog::lineAdded,
                                      [this](const QString &line) { lines << line; });
    }
    ~ScreenLogRecorder() { QObject::disconnect(connection); }

    // The lines holding the text.
    QStringList matching(const QString &text) const { return lines.filter(text); }

    QStringList lines;

private:
    QMetaObject::Connection connection;
};
