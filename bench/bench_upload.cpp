// The document upload of a backlog: 50 closed shifts with 500 paid orders of 10 lines, sent to the back-office
// emulator over loopback in as many runs as it takes, beside the same database reads alone (raw SQLite file).
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/base/SessionState.h"
#include "core/sync/U_SYNC_UPLOAD.h"
#include "core/sync/UploadDocuments.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

// Seeds closed shifts and paid orders, signs in to the emulator and repeats upload_documents until
// every document has its idlink. That column carries the state of the whole run: seeding leaves it
// empty, and unsent counts the rows where it still is. The reads alone are timed on the same two
// connections, the shifts' before the upload and the orders' after it.
constexpr int shifts = 50;
constexpr int orders = 500;
constexpr int lines_per_order = 10;

// Returns false so that seed can pass it straight on. In run the result is dropped with a comma
// and 1 is returned, because false would become exit code 0, which means success.
bool fail(const QString &text)
{
    std::fprintf(stderr, "bench_upload: %s\n", qPrintable(text));
    return false;
}

bool seed(TestDatabase &database)
{
    if (!database.applySchema({"d_changes", "d_order", "t_order", "t_order_price_type", "d_ofd_numbers",
                               "z_strange_actions", "d_urv_transactions"}))
        return fail(database.lastError());
    // The upload's count is the workstation's own column of d_order.
    DM_BASE->ensure_order_save_count(database.db());
    // The statements are gathered first and run in this order at the end: the shifts, then for
    // each batch of 50 orders their headers and their lines.
    QStringList statements;
    QStringList rows;
    // One arg call fills both places marked %1, the id and the number in the note.
    for (int shift = 1; shift <= shifts; ++shift)
        rows << QString("(%1,5,'2024-03-01 09:00:00','2024-03-01 21:00:00',101,1001,1,'Смена %1')").arg(shift);
    statements << "INSERT INTO d_changes (id,employeeid,dtopen,dtclosed,idautomated_point,idworkplace,closed,note) "
                  "VALUES " + rows.join(',');
    // orders must be a multiple of 50, as the inner loop always makes a full batch: 510 would seed
    // 550 orders, and the read count would no longer match.
    for (int first = 1; first <= orders; first += 50) {
        QStringList headers, lines;
        for (int order = first; order < first + 50; ++order) {
            // The third value spreads the orders over the shifts: orders 1 and 51 go to shift 1
            // and order 50 to shift 50, ten orders in each. The total of 1000 matches ten lines of
            // 100.
            headers << QString("(%1,'%2','2024-03-01 10:00:00',%3,5,1,0,0,0,0,0,0,1,1,1000,1000,101,1001,"
                               "'2024-03-01 11:00:00',1,5)")
                           .arg(order)
                           .arg(order % 100 + 1)
                           .arg((order - 1) % shifts + 1);
            for (int line = 0; line < lines_per_order; ++line)
                lines << QString("(%1,%2,'2024-03-01 10:05:00','Без лука',1,0,100,100,1,0,0,100,1,0)")
                             .arg(order)
                             .arg(500 + line);
        }
        // idlink is not among the columns, so the orders start out as unsent.
        statements << "INSERT INTO d_order (id,idout,creationdt,changeid,employeeid,clientid,objectid,discountid,"
                      "servicepercent,discountpercent,discountsum,servicesum,printed,closed,totalsum,sumfromclient,"
                      "idautomated_point,wpid,dtclose,paymentid,emp_pay) VALUES " + headers.join(',')
                   << "INSERT INTO t_order (orderid,itemid,dt,note,printerid,complex,price,sum,quantity,servicesum,"
                      "discountsum,salesum,printed,measure_id) VALUES " + lines.join(',');
    }
    for (const QString &statement : statements) {
        if (!database.exec(statement))
            return fail(database.lastError());
    }
    return true;
}

// The shifts' reads of the upload, with their notes.
qint64 shift_reads_ms(const QSqlDatabase &connect, const QSqlDatabase &logs)
{
    QElapsedTimer clock;
    clock.start();
    // The clock is already running when the reader is built, so its construction counts as part of
    // the reads.
    const qsizetype read = TUploadDocuments(connect, logs).shifts().size();
    const qint64 elapsed = clock.elapsed();
    if (read != shifts)
        fail(QString("%1 shifts read").arg(read));
    return elapsed;
}

// The orders' reads of the upload, each with its lines; the orders wait for their shifts' cloud ids, so this runs
// once the shifts have them.
qint64 order_reads_ms(const QSqlDatabase &connect, const QSqlDatabase &logs)
{
    QElapsedTimer clock;
    clock.start();
    TUploadDocuments documents(connect, logs);
    qsizetype read = 0;
    // Each order is completed with its lines inside the timed loop, and only those for which
    // add_lines returns true are counted.
    for (TUploadDocument &order : documents.orders(true))
        read += documents.add_lines(order, true) ? 1 : 0;
    const qint64 elapsed = clock.elapsed();
    if (read != orders)
        fail(QString("%1 orders read").arg(read));
    return elapsed;
}

// Starts at 550, the 50 shifts and 500 orders together, and reaches 0 when all have an idlink.
int unsent(TestDatabase &database)
{
    return database.scalar("SELECT COUNT(*) FROM d_order WHERE idlink IS NULL").toInt()
           + database.scalar("SELECT COUNT(*) FROM d_changes WHERE idlink IS NULL").toInt();
}

int run()
{
    TestBackoffice backoffice;
    if (!backoffice.start())
        return fail(backoffice.error()), 1;
    backoffice.pointWorkstation();
    // The session must be open before the first upload; a reply without the login type ends the
    // run.
    const QString signIn = DM_HTTP->postQuery(
        "/login_ajax.php",
        {"login=" + TestBackoffice::demoLogin(), "password=" + TestBackoffice::demoPassword(), "chk=0"}, 10000);
    if (!signIn.contains("\"type\":\"login\""))
        return fail("no sign-in: " + signIn), 1;

    TestDatabase database("sqlite");
    if (!database.open() || !seed(database))
        return fail(database.lastError()), 1;
    QSqlDatabase connect = DM_BASE->ConnectSync("bench_sync");
    QSqlDatabase logs = DM_BASE->ConnectSyncLogs("bench_sync_logs");

    // Taken before the upload, while all 50 shifts are still unsent.
    qint64 reads = shift_reads_ms(connect, logs);
    QElapsedTimer clock;
    clock.start();
    int runs = 0;
    // The limit of five runs ends the loop if some document never gets its idlink. The counting
    // between runs is part of the measured time.
    while (unsent(database) > 0 && runs < 5) {
        upload_documents(connect, logs);
        ++runs;
    }
    const qint64 upload = clock.elapsed();
    const int left = unsent(database);
    // Clears the orders' idlink but leaves the shifts theirs, so the orders can be read once more
    // as unsent. The number left must be taken before this, since afterwards every order counts as
    // unsent again.
    if (left == 0 && database.exec("UPDATE d_order SET idlink=NULL"))
        reads += order_reads_ms(connect, logs);
    // Both connections are removed before the result is judged, so the failing return below leaves
    // none open.
    TDM_BASE::remove_connection(connect);
    TDM_BASE::remove_connection(logs);
    if (left > 0)
        return fail(QString("%1 documents left unsent").arg(left)), 1;

    const double documents = shifts + orders;
    std::printf("backlog: %d shifts, %d paid orders of %d lines, sent in %d run(s)\n", shifts, orders,
                lines_per_order, runs);
    // At least 1 ms is assumed, which avoids a division by zero. An upload of 2750 ms would give
    // 200 documents/s and 5.50 ms per order, with the shifts' share of the time included.
    std::printf("upload: %lld ms, %.0f documents/s, %.2f ms per order\n", static_cast<long long>(upload),
                documents * 1000.0 / qMax<qint64>(upload, 1), double(upload) / orders);
    std::printf("reads alone: %lld ms, %.3f ms per order\n", static_cast<long long>(reads), double(reads) / orders);
    std::printf("upload/reads: %.1f\n", double(upload) / qMax<qint64>(reads, 1));
    return 0;
}

}

int main(int argc, char **argv)
{
    // These objects are destroyed in reverse order, so the environment outlives the application
    // and the modules.
    TestEnvironment environment;
    QApplication app(argc, argv);
    program_dir = resolve_program_dir();
    TestModules modules;
    return run();
}
