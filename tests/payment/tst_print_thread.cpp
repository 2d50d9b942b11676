#include "OrderFixture.h"
#include "PrintFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_PRINT_THREAD.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QtTest>

#include <stdexcept>

namespace {

// Records every call of the queue with the thread and connection it came on; answers as it is told.
class TRecorder : public TPrintQueuePrinter
{
public:
    struct Call
    {
        int order;
        QString kind;
        QThread *thread;
        QString connection;
    };

    bool printed_answer = true;
    bool receipt_throws = false;
    // Inserted by the first call, while its pass runs.
    QVariantList insert_mid_pass;

    QList<Call> calls()
    {
        QMutexLocker locked(&lock);
        return recorded;
    }
    QStringList kinds()
    {
        QStringList list;
        for (const Call &call : calls())
            list << QString::number(call.order) + " " + call.kind;
        return list;
    }

    bool print_sub_ord(int order_id, const QSqlDatabase &con, const QString &type_) override
    {
        record(order_id, type_, con);
        return true;
    }
    bool set_printed_order(int order_id, const QSqlDatabase &con) override
    {
        record(order_id, "printed", con);
        return printed_answer;
    }
    bool print_order(int order_id, const QSqlDatabase &con, bool) override
    {
        record(order_id, "bill", con);
        return true;
    }
    bool print_ord_pay(int order_id, const QSqlDatabase &con, const QString &, bool) override
    {
        record(order_id, "receipt", con);
        if (receipt_throws)
            throw std::runtime_error("Принтер чеков не отвечает");
        return true;
    }

private:
    void record(int order, const QString &kind, const QSqlDatabase &con)
    {
        QMutexLocker locked(&lock);
        if (recorded.isEmpty() && !insert_mid_pass.isEmpty())
            run_query(con, "INSERT INTO r_print_order (id,orderid,status) VALUES (?,?,?)", insert_mid_pass);
        recorded << Call{order, kind, QThread::currentThread(), con.connectionName()};
    }

    QMutex lock;
    QList<Call> recorded;
};

bool insert_requests(TestDatabase &database, const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows)
        if (!database.exec("INSERT INTO r_print_order (id,orderid,status) VALUES (?,?,?)", row))
            return false;
    return true;
}

}

// The print queue on both kinds with a recorder in place of the documents, and once with the real documents.
class TestPrintThread : public QObject
{
    Q_OBJECT
public:
    explicit TestPrintThread(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
    }

    // A test stops its thread before its database goes.
    void cleanup() { QVERIFY(!print_thread_running()); }

    // Every status in row order on the thread's own connection, a row written mid-pass served next pass, the
    // table emptied; the connection removed once stopped.
    void queue_data() { TestDatabase::addKinds(); }
    void queue()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema({"r_print_order"}));
        QVERIFY(insert_requests(database, {{1, 11, 1}, {2, 11, 2}, {3, 12, 3}, {4, 12, -1}, {5, 12, 5}}));
        auto recorder = std::make_shared<TRecorder>();
        recorder->insert_mid_pass = {10, 13, 1};
        start_print_thread(recorder, 20);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->calls().size(), 6, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(database.scalar("SELECT COUNT(*) FROM r_print_order").toInt(), 0, 10000);
        QCOMPARE(recorder->kinds(),
                 QStringList({"11 sub", "11 printed", "11 bill", "12 receipt", "12 refuse", "13 sub"}));
        for (const TRecorder::Call &call : recorder->calls()) {
            QVERIFY(call.thread != QThread::currentThread());
            QCOMPARE(call.connection, QString("db_connect_print"));
        }
        QVERIFY(print_thread_running());
        stop_print_thread();
        QVERIFY(!print_thread_running());
        QVERIFY(!QSqlDatabase::contains("db_connect_print"));
    }

    // An order set_printed_order cannot mark gets no bill, and its row goes.
    void not_marked_data() { TestDatabase::addKinds(); }
    void not_marked()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema({"r_print_order"}));
        QVERIFY(insert_requests(database, {{1, 11, 2}}));
        auto recorder = std::make_shared<TRecorder>();
        recorder->printed_answer = false;
        start_print_thread(recorder, 20);
        QTRY_COMPARE_WITH_TIMEOUT(database.scalar("SELECT COUNT(*) FROM r_print_order").toInt(), 0, 10000);
        QCOMPARE(recorder->kinds(), QStringList({"11 printed"}));
        stop_print_thread();
    }

    // A receipt that raises ends the thread: its text shown on the main thread, the connection removed, the
    // pass's rows kept and a later row never served; stopping it afterwards returns.
    void failure_data() { TestDatabase::addKinds(); }
    void failure()
    {
        TEST_DATABASE_OPEN(database);
        TPromptSeam seam;
        QVERIFY(database.applySchema({"r_print_order"}));
        QVERIFY(insert_requests(database, {{1, 11, 3}, {2, 12, 1}}));
        auto recorder = std::make_shared<TRecorder>();
        recorder->receipt_throws = true;
        start_print_thread(recorder, 20);
        QTRY_COMPARE_WITH_TIMEOUT(seam.shown.size(), 1, 10000);
        QCOMPARE(seam.shown[0].text, QString("Принтер чеков не отвечает"));
        QTRY_VERIFY(!print_thread_running());
        QVERIFY(!QSqlDatabase::contains("db_connect_print"));
        QVERIFY(insert_requests(database, {{3, 13, 1}}));
        QTest::qWait(100);
        QCOMPARE(recorder->kinds(), QStringList({"11 receipt"}));
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM r_print_order").toInt(), 3);
        stop_print_thread();
    }

    // A stop during a long pause ends the thread at once.
    void stop_in_pause_data() { TestDatabase::addKinds(); }
    void stop_in_pause()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema({"r_print_order"}));
        start_print_thread(std::make_shared<TRecorder>(), 600000);
        QTest::qWait(200);
        QElapsedTimer timer;
        timer.start();
        stop_print_thread();
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!QSqlDatabase::contains("db_connect_print"));
    }

    // A stop while the failed thread's message waits for the main thread: the stop shows it and returns.
    void stop_while_message_waits_data() { TestDatabase::addKinds(); }
    void stop_while_message_waits()
    {
        TEST_DATABASE_OPEN(database);
        TPromptSeam seam;
        QVERIFY(database.applySchema({"r_print_order"}));
        QVERIFY(insert_requests(database, {{1, 11, 3}}));
        auto recorder = std::make_shared<TRecorder>();
        recorder->receipt_throws = true;
        start_print_thread(recorder, 20);
        // No event runs here, so what the thread hands to the main thread stays queued.
        QElapsedTimer waited;
        waited.start();
        while ((recorder->calls().isEmpty() || QSqlDatabase::contains("db_connect_print")) && waited.elapsed() < 10000)
            QThread::msleep(5);
        QThread::msleep(100);
        QVERIFY(print_thread_running());
        QCOMPARE(seam.shown.size(), 0);
        stop_print_thread();
        QVERIFY(!print_thread_running());
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QString("Принтер чеков не отвечает"));
    }

    // With the real documents: a kitchen request and a bill request give two PDFs, the lines and the order marked
    // printed and no rows left.
    void real_documents_data()
    {
        QTest::addColumn<QString>("kind");
        TestDatabase::newRow("sqlite", "kitchen and bill");
    }
    void real_documents()
    {
        PRINT_FIXTURE_OPEN();
        QVERIFY(database.applySchema({"r_print_order"}));
        QVERIFY(database.exec("UPDATE s_subdivision SET printerid=1 WHERE id=1"));
        QVERIFY(database.exec("INSERT INTO s_printers (id,name,sysname) VALUES (1,'Кухня','PDF')"));
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 2, 100)};
        const int id = print.save(header, lines);
        QVERIFY2(id > 0, qPrintable(print.error()));
        QDir(PrintFixture::check_folder()).removeRecursively();
        DM_PRINT = new TDM_PRINT;
        QVERIFY(insert_requests(database, {{1, id, 1}, {2, id, 2}}));
        start_print_thread(std::make_shared<TPrintQueuePrinter>(), 20);
        QTRY_COMPARE_WITH_TIMEOUT(database.scalar("SELECT COUNT(*) FROM r_print_order").toInt(), 0, 30000);
        stop_print_thread();
        delete DM_PRINT;
        DM_PRINT = nullptr;
        const QStringList files = PrintFixture::printed_documents().keys();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.filter("_subschet").size(), 1);
        QCOMPARE(files.filter("_PrePay").size(), 1);
        QCOMPARE(fixture.count("t_order", "orderid=? AND printed=0", {id}), 0);
        QCOMPARE(database.scalar("SELECT printed FROM d_order WHERE id=?", {id}).toInt(), 1);
        QCOMPARE(seam.shown.size(), 0);
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestPrintThread test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_print_thread.moc"
