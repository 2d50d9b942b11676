/*
 * Posts documents without a cloud id to the back office and writes the ids from the replies back
 * to their rows. TUploadDocuments builds the form fields; TDocumentUpload sends them singly or as
 * a batch. The kinds run in a fixed order and share a count of failed internet checks, a flag that
 * ends the upload and a flag that something was stored. The last two decide at the end whether
 * dt_send moves on.
 */
#include "core/sync/U_SYNC_UPLOAD.h"

#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/UploadDocuments.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/kumbrexLogs.h"

#include <QDateTime>

#include <optional>
#include <stdexcept>

namespace {

const QString upload_script = QStringLiteral("/front/php_local/recieveDoc.php");
constexpr int upload_time_out = 10000;
constexpr int allowed_failed_checks = 3;

// A cloud id is a positive whole number; anything else raises with the text it was given.
qint64 whole_cloud_id(const QString &part)
{
    if (!is_cloud_id(part))
        throw std::runtime_error(("\"" + part + "\" не является номером документа").toStdString());
    return part.toLongLong();
}

// The cloud id of a single document's reply, which is the id followed by ";"; none when the back office says it
// stored nothing.
std::optional<qint64> single_cloud_id(const QString &reply, bool order)
{
    if (reply.isEmpty())
        return std::nullopt;
    const QString firstLine = reply.section('\n', 0, 0).remove('\r');
    const QString firstPart = reply.section(';', 0, 0);
    // Only orders may be refused with "err"; for other documents it goes on to the checks below
    // and raises.
    if (firstLine == QLatin1String("empty") || (order && firstPart == QLatin1String("err")))
        return std::nullopt;
    // So "125;" gives 125, while "125" without the semicolon and "0;" both raise.
    if (!reply.contains(';'))
        throw std::runtime_error(("\"" + reply + "\" не является номером документа").toStdString());
    return whole_cloud_id(firstPart);
}

class TDocumentUpload
{
public:
    TDocumentUpload(const QSqlDatabase &connect, const QSqlDatabase &connect_logs)
        : connect(connect), connect_logs(connect_logs), documents(connect, connect_logs)
    {
    }

    void run();

private:
    bool internet_ready();
    QString post(const QStringList &fields) { return DM_HTTP->postQuery(upload_script, fields, upload_time_out); }
    // Runs one kind unless the upload has ended; an error escaping it is logged and the next kind follows.
    template <typename Kind> void guarded(const QString &failure, Kind kind);
    void send_singles(const QList<TUploadDocument> &rows, const QString &shown, const QString &statement,
                      bool compare_mark, const QString &failure);
    void send_orders(bool closed);
    void send_batch(const TUploadBatch &rows, const QString &kind, const QString &statement,
                    const QSqlDatabase &db);

    QSqlDatabase connect;
    QSqlDatabase connect_logs;
    TUploadDocuments documents;
    // Failed internet checks since the last reset. A check that succeeds does not reset it; an
    // order's valid id or an answered batch does, and a batch also starts from zero.
    int failures = 0;
    bool ended = false;
    // Set by shifts, closed orders and time events; temporary orders and batches leave it alone,
    // so they do not move dt_send.
    bool stored = false;
};

bool TDocumentUpload::internet_ready()
{
    if (DM_HTTP->check_internet_connection())
        return true;
    ++failures;
    write_screen_log("Попытка отправки " + QString::number(failures));
    // With three allowed, failures 1 to 3 cost the caller its turn and the fourth ends the upload.
    ended = failures > allowed_failed_checks;
    return false;
}

template <typename Kind> void TDocumentUpload::guarded(const QString &failure, Kind kind)
{
    if (ended)
        return;
    try {
        kind();
    } catch (const std::exception &error) {
        report_error(failure, error);
    }
}

// One post per row; a failed internet check uses up a pass, so the last rows may wait for the next run. With
// compare_mark the id is stored only where the row still has the mark it was read with.
void TDocumentUpload::send_singles(const QList<TUploadDocument> &rows, const QString &shown,
                                   const QString &statement, bool compare_mark, const QString &failure)
{
    qsizetype next = 0;
    // A failed check leaves next where it is, so the same row is tried in the next pass: with
    // three rows and a failure in the second pass, rows 0 and 1 are sent and row 2 waits.
    for (qsizetype pass = 0; pass < rows.size() && !ended; ++pass) {
        if (!internet_ready())
            continue;
        const TUploadDocument &row = rows.at(next++);
        // An exception from post leaves the loop and ends this kind, whereas a bad reply is caught
        // below and costs only its own row.
        const QString reply = post(row.fields);
        write_screen_log(shown + QString::number(row.id) + " " + reply);
        try {
            const std::optional<qint64> cloud_id = single_cloud_id(reply, false);
            if (!cloud_id)
                continue;
            QVariantList values = {*cloud_id, row.id};
            // For a shift this binds the closed value it was read with, so one closed during the
            // post matches no row and stays unsent.
            if (compare_mark)
                values << row.read_mark;
            if (run_query(connect, statement, values).numRowsAffected() > 0)
                stored = true;
            else
                write_screen_log("Документ № " + QString::number(row.id)
                                 + " изменен во время отправки и будет отправлен снова");
        } catch (const std::exception &error) {
            report_error(failure, error);
        }
    }
}

void TDocumentUpload::send_orders(bool closed)
{
    // Open and closed uploads keep separate ids, so an order already sent while open is still sent
    // again once it is closed.
    const QString column = closed ? "idlink" : "idlink_online";
    const QString statement = "UPDATE d_order SET " + column + "=? WHERE id=? AND save_count=?";
    const QString failure = closed ? "Ошибка при выполнении запроса на установку idLink d_order "
                                   : "Ошибка при выполнении запроса на установку idLink d_order_online ";
    for (TUploadDocument &order : documents.orders(closed)) {
        if (ended)
            return;
        // An order without lines stays unsent; one whose internet check failed waits for the next run.
        if (!documents.add_lines(order, closed) || !internet_ready())
            continue;
        const QString reply = post(order.fields);
        write_screen_log((closed ? "Ответ от отправки Чека № " : "Ответ от отправки Временного Чека № ")
                         + QString::number(order.id) + ":" + order.number + " " + reply);
        try {
            const std::optional<qint64> cloud_id = single_cloud_id(reply, true);
            if (!cloud_id)
                continue;
            failures = 0;
            if (run_query(connect, statement, {*cloud_id, order.id, order.read_mark}).numRowsAffected() == 0)
                write_screen_log("Счет № " + QString::number(order.id)
                                 + " изменен во время отправки и будет отправлен снова");
            else if (closed)
                stored = true;
        } catch (const std::exception &error) {
            report_error(failure, error);
        }
    }
}

// The reply's ids are stored row by row in one transaction; a bad id stops at its row, the rows before it keep theirs.
void TDocumentUpload::send_batch(const TUploadBatch &rows, const QString &kind, const QString &statement,
                                 const QSqlDatabase &db)
{
    if (rows.ids.isEmpty() || !internet_ready())
        return;
    const QString reply = post(rows.fields);
    write_screen_log("Ответ от отправки " + kind + " " + reply);
    if (reply.isEmpty())
        return;
    failures = 0;
    // Ids are matched to rows by position: "11;12;" for two rows splits into three parts, of which
    // the loop uses two. A shorter reply leaves the remaining rows unsent.
    const QStringList parts = reply.split(';');
    try {
        TTransaction transaction(db);
        // The inner catch lets control reach commit, which is what keeps the ids stored before a
        // bad one; without it the exception would skip the commit.
        try {
            TPreparedStatement update(db, statement);
            for (qsizetype i = 0; i < rows.ids.size() && i < parts.size(); ++i)
                update.run({whole_cloud_id(parts.at(i).trimmed()), rows.ids.at(i)});
        } catch (const std::exception &error) {
            report_error("Ошибка при выполнении запроса на установку idLink d_order ", error);
        }
        transaction.commit();
    } catch (const std::exception &error) {
        report_error("Ошибка при выполнении запроса на установку idLink d_order ", error);
    }
}

void TDocumentUpload::run()
{
    // Shifts go first because an order whose shift exists locally is selected only once that shift
    // has a cloud id, which the order then carries as change_id.
    guarded("Ошибка при отправке смен! ", [this] {
        send_singles(documents.shifts(), "Ответ от отправки Смены № ",
                     "UPDATE d_changes SET idlink=? WHERE id=? AND closed=?", true,
                     "Ошибка при выполнении запроса на установку idLink в смену ");
    });
    guarded("Ошибка при отправке чеков! ", [this] { send_orders(true); });
    guarded("Ошибка при запросе подозрительных действий для отправки! ", [this] {
        // The batch gets the full allowance of failed checks again, whatever the kinds before it
        // used up.
        failures = 0;
        send_batch(documents.strange_actions(), "z_strange_actions",
                   "UPDATE z_strange_actions SET idlink=? WHERE id=?", connect);
    });
    guarded("Ошибка при отправке временных чеков! ", [this] { send_orders(false); });
    guarded("Ошибка при запросе журнала действий для отправки! ", [this] {
        failures = 0;
        send_batch(documents.journal(), "z_logs", "UPDATE z_logs SET idlink=? WHERE id=?", connect_logs);
    });
    guarded("Ошибка при отправке УРВ! ", [this] {
        send_singles(documents.time_events(), "Ответ от отправки УРВ № ",
                     "UPDATE d_urv_transactions SET idlink=? WHERE id=?", false,
                     "Ошибка при выполнении запроса на установку idLink в УРВ ");
    });
    // The time stays as it was after an upload that was cut off, even if some documents were
    // stored.
    if (!ended && stored)
        DM_BASE->set_option("dt_send", date_time_to_str(QDateTime::currentDateTime()), connect);
}

}

void upload_documents(const QSqlDatabase &connect, const QSqlDatabase &connect_logs)
{
    // The temporary object takes its prepared statements with it at the end of this line, so none
    // of them still holds a connection when the caller removes it.
    TDocumentUpload(connect, connect_logs).run();
}
