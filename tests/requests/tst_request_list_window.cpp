// The request list offscreen against the emulator on both database kinds, driven by object names: when it loads,
// the beeps of a changed list, and the deletion through the seam.
#include "BackofficeTest.h"
#include "MainWindowParts.h"
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "RequestFixture.h"
#include "TestEnvironment.h"

#include "backroom/U_FM_REQUEST_LIST.h"
#include "core/base/Beep.h"
#include "core/touch/TouchWidgets.h"

#include <QTableView>
#include <QtTest>

using namespace RequestFixture;

// Each test builds the window itself and then judges it from outside, by the emulator's request
// log, the grid's model, the recorded beeps and the prompts shown. Loads are counted exactly,
// since an extra reload is as much a failure here as a missing one.
class TestRequestListWindow : public TBackofficeTest
{
    Q_OBJECT

    // The conditions of the list loads sent so far.
    QStringList loads()
    {
        // The same script also receives status changes, so the operation has to be checked before
        // a request counts as a load. The field name is spelled as it is sent.
        QStringList conditions;
        for (const TestBackoffice::Request &request : backoffice.requests(script))
            if (request.field("opearation") == "get_list")
                conditions << request.field("param");
        return conditions;
    }

    // Compares only the start of the condition, because the date clause after it changes with the
    // day of the run.
    static bool unprocessed(const QString &condition) { return condition.startsWith("df.ap_id=101 and closed=0"); }

private slots:
    void loading_data() { TestDatabase::addKinds(); }
    void loading()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema({"s_request_status"}));
        QVERIFY(reset(backoffice));
        Tfm_request_list list;
        list.resize(1200, 800);
        list.show();
        // Becoming active is what triggers the first load, so the count is read only after the
        // window system has reported it.
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QCOMPARE(loads().size(), 1);
        QVERIFY(unprocessed(loads().last()));
        QCOMPARE(main_part<QTableView>("dbgrd_req", &list)->model()->rowCount(), 1);
        main_part<TBigButton>("btn_processed", &list)->click();
        // The click loads before it returns, so no waiting is needed between the click and the
        // count.
        QCOMPARE(loads().size(), 2);
        QVERIFY(loads().last().startsWith("df.ap_id=101 and closed=1"));
        // Painting and handling pending events must not cause a load, or the list would keep
        // asking the server while it is simply on screen.
        list.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(loads().size(), 2);
        // A window over the list, closed again: back to the unprocessed, once.
        QDialog over;
        over.show();
        over.activateWindow();
        // The list has to really lose activation first; otherwise activating it again would change
        // nothing and no reload would follow.
        QVERIFY(QTest::qWaitForWindowActive(&over));
        over.close();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // Lets queued events run before counting, so that a second reload from the same activation
        // would show up.
        QCoreApplication::processEvents();
        // The three loads are the opening, the click and the return. The last one asks for the
        // unprocessed although the processed were chosen before, so returning to the window resets
        // the filter.
        QCOMPARE(loads().size(), 3);
        QVERIFY(unprocessed(loads().last()));
    }

    // A timed reload beeps four times when the count changed: a request gone, or a failed sign-in emptying the list.
    void beeps_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("beeps");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "unchanged") << "none" << 0;
            TestDatabase::newRow(kind, "a request gone") << "gone" << 4;
            TestDatabase::newRow(kind, "signed out") << "signed_out" << 4;
        }
    }
    void beeps()
    {
        QFETCH(QString, change);
        QFETCH(int, beeps);
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema({"s_request_status"}));
        QVERIFY(reset(backoffice));
        TPromptSeam seam;
        Tfm_request_list list;
        // Gives the timed reload a count to compare with. The window is never shown in this test,
        // so no load comes from activation.
        list.get_request_list(false);
        if (change == "gone")
            QVERIFY(backoffice.control({"action=delete_row", "table=df_request", "id=1"}));
        // The remembered sign-in has to be dropped as well as the password spoiled, so that the
        // reload must sign in again and fails.
        if (change == "signed_out") {
            TestBackoffice::forgetSignIn();
            set_registry_value("login", TestBackoffice::demoLogin());
            set_registry_value("pass", "wrong");
        }
        // Created after the first load, so it records only what the timed reload plays.
        TBeepRecorder recorder;
        // Calls the timer's handler directly, which saves waiting for the real interval.
        list.Timer1Timer();
        // Runs the event loop for a second, because beeps may still follow after the handler has
        // returned.
        QTest::qWait(1000);
        QCOMPARE(int(recorder.played.size()), beeps);
    }

    // "Удалить": a processed row asks nothing; an unprocessed one, confirmed, is sent as status 4 and journaled, and
    // the list reloads the processed.
    void remove_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("filter_row");   // the request shown in the first row
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "unprocessed") << 1;
            TestDatabase::newRow(kind, "processed") << 2;
        }
    }
    void remove()
    {
        QFETCH(int, filter_row);
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema({"s_request_status"}));
        QVERIFY(reset(backoffice));
        TPromptSeam seam;
        Tfm_request_list list;
        // The button chooses the filter and loads the list at once, which puts request 1 or
        // request 2 in the first row.
        main_part<TBigButton>(filter_row == 1 ? "btn_unprocessed" : "btn_processed", &list)->click();
        auto *grid = main_part<QTableView>("dbgrd_req", &list);
        // Deletion works on the current row, so one is selected first. Column 1 holds the
        // request's id, as the next check confirms.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QString::number(filter_row));
        // Drops the loads made so far, leaving only what the deletion itself sends.
        backoffice.clearRequests();
        // The answer must be queued before the click, because the prompt is shown and answered
        // inside it. For a processed row it stays unused.
        seam.queue(TPromptAnswer::yes());
        main_part<TBigButton>("btn_delete", &list)->click();
        const QList<TestBackoffice::Request> sent = backoffice.requests(script);
        if (filter_row == 2) {
            QVERIFY(seam.shown.isEmpty());
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(prompt_messages(seam), QStringList{"Пометить на удаление данную заявку?"});
        // The first request changes the status and the second reloads the list.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].fieldNames(), QStringList({"opearation", "id", "order_id", "status"}));
        QCOMPARE(sent[0].field("status"), QString("4"));
        QCOMPARE(stored(backoffice, "df_request", 1, "closed"), QString("4"));
        QVERIFY(OrderFixture::journal(1).contains("Изменение статуса заявки №1; Статус: Удаленные"));
        // The window was showing the unprocessed, so this reload also proves that the deletion
        // switches the filter to the processed.
        QVERIFY(sent[1].field("param").startsWith("df.ap_id=101 and closed=1"));
    }
};

KUMBREX_TEST_MAIN(TestRequestListWindow)
#include "tst_request_list_window.moc"
