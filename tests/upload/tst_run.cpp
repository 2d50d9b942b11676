#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "UploadFixture.h"
#include "UploadSeed.h"

#include "core/touch/PromptSeam.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/base/SessionState.h"

#include <QApplication>
#include <QtTest>

// Whole synchronisation runs on their own thread against the emulator: the day's documents go up once each, in
// their order, and the stock comes down.
class TestRun : public QObject
{
    Q_OBJECT

    UploadBackoffice backoffice;

    // Starts a run the way the synchronisation timer does and waits until it has ended.
    static void synchronise()
    {
        DM_SYNC->start();
        QVERIFY(sync_thread);
        QTRY_VERIFY_WITH_TIMEOUT(!sync_thread, 120000);
    }

private slots:
    void initTestCase()
    {
        DM_SYNC = new TDM_SYNC();
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
    }

    void cleanupTestCase()
    {
        delete DM_SYNC;
        DM_SYNC = nullptr;
        backoffice.close();
    }

    void run_data() { TestDatabase::addKinds(); }

    void run()
    {
        TEST_DATABASE_OPEN(database);
        point_id = UploadSeed::point;
        workplace_id = UploadSeed::workplace;
        off_sync = 0;
        sync_iteration = 0;
        warn_about_remains = 1;
        warehouseid = 1;
        point_delete_orders = 0;
        // A database this run created would add its change to the suspicious actions after every run.
        new_base_created = false;
        TestBackoffice::forgetSignIn();
        QVERIFY(backoffice.prepare());
        QString response;
        QVERIFY2(DM_HTTP->tryLogin(database.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true,
                                   response, false),
                 qPrintable(response));
        QVERIFY2(UploadSeed::tablesOnly(database) && UploadSeed::dayWithJournal(database),
                 qPrintable(database.lastError()));
        QVERIFY(backoffice.setRemains(1, 501, 12.5));
        TPromptSeam seam;

        synchronise();
        const QString failure = UploadSeed::checkDaySent(backoffice);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(backoffice.uploadKinds(), UploadSeed::sent_kinds);
        QVERIFY(!DM_BASE->get_option("dt_send", QString(), database.db()).isEmpty());
        QCOMPARE(database.scalar("SELECT quantity FROM temp_remains WHERE item_id=501 AND warehouseid=1").toDouble(),
                 12.5);

        backoffice.clearRequests();
        synchronise();
        QCOMPARE(backoffice.uploads().size(), 0);
        const QString again = UploadSeed::checkDaySent(backoffice);
        QVERIFY2(again.isEmpty(), qPrintable(again));
        QVERIFY2(seam.shown.isEmpty(), qPrintable(seam.shown.value(0).text));
    }
};

KUMBREX_TEST_MAIN(TestRun)
#include "tst_run.moc"
