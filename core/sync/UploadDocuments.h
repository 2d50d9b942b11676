#pragma once

#include "core/database/ConnectionStatements.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

// One document of the upload as it goes to the back office, with what the cloud-id store needs of it.
struct TUploadDocument
{
    qint64 id = 0;
    QString number;          // an order's idout, for the screen log
    qint64 read_mark = 0;    // the row's mark as read: an order's save_count, a shift's closed
    int payment_id = 0;      // an order's paymentid: 0 sends its payment shares
    QStringList fields;      // "name=value", the kind first
};

// A batch of journal rows: one form for all of them, the reply's ids following the rows' order.
struct TUploadBatch
{
    QList<qint64> ids;
    QStringList fields;
};

// Reads the unsent documents of each kind from the workstation's database and its journal, on the connections of
// the calling thread, and writes them as the back office's form fields. A failing query throws.
class TUploadDocuments
{
public:
    TUploadDocuments(const QSqlDatabase &connect, const QSqlDatabase &connect_logs);
    ~TUploadDocuments();

    // Every shift without a cloud id, of any point.
    QList<TUploadDocument> shifts();
    // Unsent orders with an employee, without their lines: paid ones (closed) or open ones. An order whose shift is
    // known locally waits until that shift has its cloud id.
    QList<TUploadDocument> orders(bool closed);
    // Adds the order's lines (and a split payment's shares); false when it has no line to send.
    bool add_lines(TUploadDocument &order, bool closed);
    // Up to 100 suspicious actions whose shift has a cloud id; when there is none, up to 100 of the database change
    // (action 11) or of a shift missing locally, with their local ids.
    TUploadBatch strange_actions();
    // Up to 100 journal rows, without the interface and view kinds and the texts of 254 characters or more.
    TUploadBatch journal();
    // Every time-tracking event without a cloud id.
    QList<TUploadDocument> time_events();

private:
    QString datetime_text(const QString &column) const;
    TUploadBatch batch(const QString &kind, const QString &prefix, const QString &statement,
                       const QStringList &names, const QSqlDatabase &db, const QString &line_break);

    QSqlDatabase connect;
    QSqlDatabase connect_logs;
    bool sqlite;
    // The per-order reads, prepared once for the whole upload.
    std::unique_ptr<TPreparedStatement> closed_lines;
    std::unique_ptr<TPreparedStatement> open_lines;
    std::unique_ptr<TPreparedStatement> payment_shares;
};

// The SQL condition that a cloud-id column is empty: NULL, an empty text or 0.
QString empty_cloud_id(const QString &column);
// A cloud id is a positive whole number.
bool is_cloud_id(const QString &text);
