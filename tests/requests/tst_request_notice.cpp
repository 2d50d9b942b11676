// The new-requests notice on both database kinds: the unprocessed requests this point is to fulfil are counted,
// and nothing shows without them or with the setting off.
#include "MainWindowParts.h"
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "backroom/U_FM_REQUEST_LIST_THREAD.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/TouchWidgets.h"

#include <QLabel>
#include <QtTest>

// Each data row fills the local request table and sets the two globals that check_new_requests
// depends on. The result is then read from the dialog it opens, or from the absence of one.
class TestRequestNotice : public QObject
{
    Q_OBJECT

private slots:
    void notice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("rows");   // "ap_id:closed" of each request
        QTest::addColumn<bool>("setting");
        QTest::addColumn<QString>("shown");  // lbl1, empty when no notice came up
        for (const QString &kind : TestDatabase::kinds()) {
            // Only the two "101:0" requests count. The others are processed, belong to point 102,
            // or have status 4.
            TestDatabase::newRow(kind, "two of this point's waiting")
                << "101:0 101:0 101:1 102:0 101:4" << true << "Новых заявок: 2";
            TestDatabase::newRow(kind, "none waiting") << "101:1 102:0" << true << QString();
            // A request is waiting here, so only the setting can be what keeps the notice away.
            TestDatabase::newRow(kind, "the setting off") << "101:0" << false << QString();
        }
    }
    void notice()
    {
        QFETCH(QString, rows);
        QFETCH(bool, setting);
        QFETCH(QString, shown);
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema({"df_request"}));
        int id = 0;
        for (const QString &row : rows.split(' ')) {
            const QStringList parts = row.split(':');
            QVERIFY(database.exec("INSERT INTO df_request (id,ap_id,closed) VALUES (?,?,?)",
                                  {++id, parts[0].toInt(), parts[1].toInt()}));
        }
        point_id = 101;
        request_list_message = setting;
        QString label;
        // Must exist before the check runs, since the notice is modal and the handler is what
        // reads its label and closes it.
        ModalDriver<QDialog> driver("FM_REQUEST_LIST_THREAD", [&label](QDialog *notice) {
            QVERIFY(notice->windowFlags().testFlag(Qt::FramelessWindowHint));
            QVERIFY(notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            label = main_part<QLabel>("lbl1", notice)->text();
            main_part<TBigButton>("btn_close", notice)->click();
        });
        check_new_requests();
        // Switched off before the comparisons, because a failing one leaves the method at once and
        // would carry the setting into the next row.
        request_list_message = false;
        QCOMPARE(label, shown);
        // The label alone cannot tell a missing notice from one without text, so the dialogs seen
        // are checked too.
        QCOMPARE(driver.seen.isEmpty(), shown.isEmpty());
    }
};

KUMBREX_TEST_MAIN(TestRequestNotice)
#include "tst_request_notice.moc"
