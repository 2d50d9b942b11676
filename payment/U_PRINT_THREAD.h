#pragma once

#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <memory>

// What the print queue prints with: the print module and the order store; a test puts a recorder in its place.
class TPrintQueuePrinter
{
public:
    virtual ~TPrintQueuePrinter() = default;
    virtual bool print_sub_ord(int order_id, const QSqlDatabase &con, const QString &type_);
    virtual bool set_printed_order(int order_id, const QSqlDatabase &con);
    virtual bool print_order(int order_id, const QSqlDatabase &con, bool print_note);
    virtual bool print_ord_pay(int order_id, const QSqlDatabase &con, const QString &point_inf, bool print_note);
};

// Serves the print requests other terminals write into r_print_order, on a connection of its own, every pause_ms.
// An error ends it: its connection removed, the pass's rows left, the text shown through the main thread.
class TPrintThread : public QThread
{
public:
    TPrintThread(std::shared_ptr<TPrintQueuePrinter> printer, int pause_ms);

    // Asks the thread to end; a pause in progress ends at once.
    void ask_to_stop();

protected:
    void run() override;

private:
    void serve_pass(const QSqlDatabase &con);
    // False once asked to stop.
    bool pause();

    std::shared_ptr<TPrintQueuePrinter> printer;
    const int pause_ms;
    QMutex stop_lock;
    QWaitCondition stop_asked;
    bool stopping = false;
};

// Starts the one print-queue thread unless it runs; a thread that ended is deleted first.
void start_print_thread(std::shared_ptr<TPrintQueuePrinter> printer = std::make_shared<TPrintQueuePrinter>(),
                        int pause_ms = 2000);
// Asks the thread to end and waits for it with the event loop running, since it may wait on a message box.
void stop_print_thread();
bool print_thread_running();

// Fills the main window's start and stop slots of the print queue.
void register_print_thread_slots();
