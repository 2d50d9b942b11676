// Advancing a request from its order against the back-office emulator on both database kinds: what is sent, the
// journal and the local mirror, the failures that send nothing, and when a call is sent: after the open
// transaction commits, never after a rollback, and from the main thread for a worker's call.
#include "BackofficeTest.h"
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "RequestFixture.h"
#include "TestEnvironment.h"

#include "backroom/RequestStatus.h"
#include "core/database/U_DM_BASE.h"

#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace RequestFixture;

// Both tests call set_request_status_order on an order tied to a request. The first checks what
// one call changes in the emulator, the local table and the journal; the second checks only when
// the call is sent, by counting posts after each step.
class TestRequestStatus : public TBackofficeTest
{
    Q_OBJECT

    int posts() { return int(backoffice.requests(script).size()); }

private slots:
    void advance_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("request");   // the order's request id
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("closed");   // the emulator's and the local closed afterwards
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "printed") << 1 << 2 << QString() << QString() << "2";
            TestDatabase::newRow(kind, "paid") << 1 << 3 << QString() << QString() << "3";
            // The order belongs to no request, so request 1 must stay untouched both in the
            // emulator and locally.
            TestDatabase::newRow(kind, "no request, no exchange") << 0 << 2 << QString() << QString() << "0";
            // This is the one failure where the request does go out. The server's refusal leaves
            // the status as it was and shows no prompt.
            TestDatabase::newRow(kind, "refused") << 1 << 2 << "refused" << QString() << "0";
            TestDatabase::newRow(kind, "signed out") << 1 << 2 << "signed_out"
                                                     << "Не удалось авторизоваться повторите попытку!" << "0";
            TestDatabase::newRow(kind, "no internet") << 1 << 2 << "internet" << "Отсутствует интеренет соединение..."
                                                      << "0";
        }
    }
    void advance()
    {
        QFETCH(int, request);
        QFETCH(int, status);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(QString, closed);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.applySchema(tables));
        // The local copy of the request starts at 0, so any change to it comes from the call under
        // test.
        QVERIFY(database.exec("INSERT INTO df_request (id,ap_id,closed) VALUES (1,101,0)"));
        QVERIFY(fixture.open_shift());
        QVERIFY(reset(backoffice));
        const int order = order_of_request(fixture, database, request);
        QVERIFY(order > 0);
        // The failures are set up after the reset and the order, so those preparations run
        // undisturbed.
        if (failure == "signed_out")
            set_registry_value("pass", "wrong");
        if (failure == "internet")
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "answer", "no", -1, 2));
        if (failure == "refused")
            QVERIFY(backoffice.setFault(script, "answer", "{\"type\":\"error\"}", 1));

        set_request_status_order(order, status);

        // No transaction is open and this is the main thread, so the exchange is finished when the
        // call returns and the log can be read at once.
        const QList<TestBackoffice::Request> sent = backoffice.requests(script);
        // A refusal still counts as posted, while a failed sign-in or a missing connection stops
        // the call before it reaches this script.
        const bool posted = request > 0 && (failure.isEmpty() || failure == "refused");
        QCOMPARE(sent.size(), posted ? 1 : 0);
        if (posted) {
            QCOMPARE(sent[0].fieldNames(), QStringList({"opearation", "id", "order_id", "idlink", "status"}));
            QCOMPARE(sent[0].field("opearation"), QString("update_status"));
            QCOMPARE(sent[0].field("id"), QString::number(request));
            QCOMPARE(sent[0].field("order_id"), QString::number(order));
            QCOMPARE(sent[0].field("status"), QString::number(status));
            // The order's creation time is sent along with its id as idlink, so the expected value
            // is read from the stored order and formatted to the second.
            const QString creation =
                database.scalar("SELECT creationdt FROM d_order WHERE id=?", {order}).toDateTime().toString(
                    "yyyy-MM-dd hh:mm:ss");
            QCOMPARE(sent[0].field("idlink"), creation);
        }
        QCOMPARE(prompt_messages(seam), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(stored(backoffice, "df_request", 1, "closed"), closed);
        // The local copy must agree with the emulator in each case: it moves to 2 or 3 after a
        // success and stays at 0 after a refusal.
        QCOMPARE(database.scalar("SELECT closed FROM df_request WHERE id=1").toString(), closed);
        const QStringList journal = OrderFixture::journal(1);
        const QString line = "Изменение статуса заявки №1; Статус: " + request_status_name(status);
        // The expected "closed" doubles as the success mark, since none of the statuses tested is
        // 0. A journal line must appear exactly when the status changed.
        QCOMPARE(journal.contains(line), closed != "0");
    }

    // Steps and the posts counted after each: "begin", "commit", "rollback" on the main connection, "call" on the
    // main thread, "worker" a call from a thread of its own (waited for), "events" the main loop run.
    void deferral_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("steps");
        // Each number is the total so far, not the posts of that step, and the list needs one
        // entry per step.
        QTest::addColumn<QList<int>>("posted");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "outside a transaction at once") << QStringList{"call"} << QList<int>{1};
            // The post happens within the commit itself. The "events" step after it shows that
            // nothing is left in the queue to send it again.
            TestDatabase::newRow(kind, "after the commit, once")
                << QStringList{"begin", "call", "commit", "events"} << QList<int>{0, 0, 1, 1};
            TestDatabase::newRow(kind, "never after a rollback")
                << QStringList{"begin", "call", "rollback", "events"} << QList<int>{0, 0, 0, 0};
            // The worker has finished its call and still nothing is sent; the post appears only
            // once the main thread's event loop runs.
            TestDatabase::newRow(kind, "a worker's call from the main thread")
                << QStringList{"worker", "events"} << QList<int>{0, 1};
            // The main loop picks up the worker's call while the main transaction is open, so the
            // call waits a second time and goes out with the commit.
            TestDatabase::newRow(kind, "a worker's call after the main transaction")
                << QStringList{"begin", "worker", "events", "commit"} << QList<int>{0, 0, 0, 1};
        }
    }
    void deferral()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, posted);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.applySchema(tables));
        QVERIFY(fixture.open_shift());
        QVERIFY(reset(backoffice));
        const int order = order_of_request(fixture, database, 1);
        QVERIFY(order > 0);
        for (int i = 0; i < steps.size(); ++i) {
            const QString &step = steps[i];
            if (step == "begin") {
                QVERIFY(DM_BASE->start_transaction());
            } else if (step == "commit") {
                QVERIFY(DM_BASE->commit_transaction());
            } else if (step == "rollback") {
                QVERIFY(DM_BASE->rollback_transaction());
            } else if (step == "call") {
                set_request_status_order(order, 3);
            } else if (step == "worker") {
                std::unique_ptr<QThread> worker(QThread::create([order] { set_request_status_order(order, 3); }));
                worker->start();
                // The main thread is blocked here and handles no events. A call that waited for
                // the main thread to answer would therefore run into the five seconds and fail the
                // test.
                QVERIFY(worker->wait(5000));
            } else if (step == "events") {
                // Long enough for a queued exchange to run and be logged.
                QTest::qWait(300);
            }
            // Checked after each step and not just at the end, so a post that comes too early is
            // caught even if the final total is right.
            QCOMPARE(posts(), posted[i]);
        }
    }
};

KUMBREX_TEST_MAIN(TestRequestStatus)
#include "tst_request_status.moc"
