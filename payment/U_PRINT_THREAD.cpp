/*
 * Runs a worker thread that polls r_print_order, prints what each row asks for through the printer
 * object and then deletes the rows it read. The loop in run alternates serve_pass with pause until
 * ask_to_stop sets the flag that both sides guard with stop_lock. One file-level pointer holds the
 * thread; the start, stop and running functions use it without a lock, so they belong on one
 * thread. Stopping waits for the pass in progress to finish.
 */
#include "payment/U_PRINT_THREAD.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/U_WORK_BASE.h"
#include "payment/U_DM_PRINT.h"

#include <QEventLoop>
#include <QList>

#include <exception>
#include <stdexcept>

namespace {

TPrintThread *print_thread = nullptr;

const QString connection_name = QStringLiteral("db_connect_print");
// Well under SQLite's oldest limit of 999 bound values.
constexpr int delete_chunk = 500;

struct TPrintRequest
{
    int id = 0;
    int order_id = 0;
    int status = 0;
};

// Deletes exactly the rows served, their ids bound, since other terminals write the table meanwhile.
void delete_requests(const QSqlDatabase &con, const QList<int> &ids)
{
    // The ids go in slices, each with as many marks as values: 1200 ids give three statements of
    // 500, 500 and 200. An empty list runs none.
    for (qsizetype first = 0; first < ids.size(); first += delete_chunk) {
        const QList<int> chunk = ids.mid(first, delete_chunk);
        QStringList marks;
        QVariantList values;
        for (int id : chunk) {
            marks << QStringLiteral("?");
            values << id;
        }
        run_query(con, "DELETE FROM r_print_order WHERE id IN (" + marks.join(", ") + ")", values);
    }
}

}

bool TPrintQueuePrinter::print_sub_ord(int order_id, const QSqlDatabase &con, const QString &type_)
{
    return DM_PRINT->print_sub_ord(order_id, con, type_);
}

bool TPrintQueuePrinter::set_printed_order(int order_id, const QSqlDatabase &con)
{
    return DM_WORK_BASE->set_printed_order(order_id, con);
}

bool TPrintQueuePrinter::print_order(int order_id, const QSqlDatabase &con, bool print_note)
{
    return DM_PRINT->print_order(order_id, con, print_note);
}

bool TPrintQueuePrinter::print_ord_pay(int order_id, const QSqlDatabase &con, const QString &point_inf,
                                       bool print_note)
{
    return DM_PRINT->print_ord_pay(order_id, con, point_inf, print_note);
}

TPrintThread::TPrintThread(std::shared_ptr<TPrintQueuePrinter> printer, int pause_ms)
    : printer(std::move(printer)), pause_ms(pause_ms)
{
}

void TPrintThread::ask_to_stop()
{
    QMutexLocker locked(&stop_lock);
    stopping = true;
    stop_asked.wakeAll();
}

bool TPrintThread::pause()
{
    // The flag is tested under the lock before waiting, because a wake sent while a pass was still
    // printing finds nobody waiting and would otherwise cost a full pause.
    QMutexLocker locked(&stop_lock);
    if (!stopping)
        stop_asked.wait(&stop_lock, pause_ms);
    return !stopping;
}

void TPrintThread::serve_pass(const QSqlDatabase &con)
{
    // The queue is read to its end before anything prints. A request that arrives during printing
    // is not in this list, so it keeps its row for the next pass.
    QList<TPrintRequest> requests;
    QSqlQuery rows = run_query(con, "SELECT id, orderid, status FROM r_print_order ORDER BY id");
    while (rows.next())
        requests << TPrintRequest{rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toInt()};
    QList<int> ids;
    for (const TPrintRequest &request : requests) {
        switch (request.status) {
        case 1:
            printer->print_sub_ord(request.order_id, con, "sub");
            break;
        case 2:
            // The order is printed only when set_printed_order returns true.
            if (printer->set_printed_order(request.order_id, con))
                printer->print_order(request.order_id, con, false);
            break;
        case 3:
            printer->print_ord_pay(request.order_id, con, QString(), false);
            break;
        case -1:
            printer->print_sub_ord(request.order_id, con, "refuse");
            break;
        default:
            break;
        }
        // The id is noted whatever the printer returned, and also for a status without a case, so
        // such a row does not come back every pass.
        ids << request.id;
    }
    if (!ids.isEmpty())
        delete_requests(con, ids);
}

void TPrintThread::run()
{
    QSqlDatabase con;
    QString failure;
    try {
        QSqlError error;
        // Opened here and not in the constructor, since Qt lets a database connection be used only
        // in the thread that created it.
        con = DM_BASE->db_connect_print().open(connection_name, &error);
        if (!con.isOpen())
            throw ESqlFailure(error);
        do
            serve_pass(con);
        while (pause());
    } catch (const std::exception &error) {
        // An exception must not leave run, so its text is kept and shown only after the connection
        // is removed.
        failure = error_text(error);
    }
    TDM_BASE::remove_connection(con);
    if (!failure.isEmpty()) {
        write_screen_log(failure);
        show_message(failure);
    }
}

void start_print_thread(std::shared_ptr<TPrintQueuePrinter> printer, int pause_ms)
{
    if (print_thread && !print_thread->isFinished())
        return;
    // Reached with a null pointer or a thread that has ended by itself, for example after a
    // database error.
    delete print_thread;
    print_thread = new TPrintThread(std::move(printer), pause_ms);
    print_thread->start();
}

void stop_print_thread()
{
    if (!print_thread)
        return;
    print_thread->ask_to_stop();
    QEventLoop loop;
    // Connected before the isFinished test: if the thread ends between the test and exec, the quit
    // is already queued for this loop and still ends it.
    QObject::connect(print_thread, &QThread::finished, &loop, &QEventLoop::quit);
    if (!print_thread->isFinished())
        loop.exec();
    // The finished signal comes slightly before the thread is really over, and destroying a
    // running QThread aborts the program.
    print_thread->wait();
    delete print_thread;
    print_thread = nullptr;
}

bool print_thread_running()
{
    return print_thread && !print_thread->isFinished();
}

void register_print_thread_slots()
{
    start_print_thread_slot = [] { start_print_thread(); };
    stop_print_thread_slot = [] { stop_print_thread(); };
}
