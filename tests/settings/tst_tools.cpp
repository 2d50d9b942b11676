/*
 * Runs the tool launcher, the report designer and the speed tests of the workstation against a
 * local back office. A tool is published there as a small shell script, then launched through
 * run_local_exe or a button of the settings window, and two traces are read back: the lines the
 * script wrote when it ran and the requests the back office received. The program folder is shared
 * by the tests, so leftovers in it matter. The back office has to be open before the first test
 * and stays open until the last.
 */
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "SettingsWindowTest.h"
#include "SignedTools.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/settings/ReportDesigner.h"
#include "core/mainwin/settings/U_LOCAL_SETTINGS.h"
#include "core/point/LocalTools.h"
#include "core/point/SelfDiagnostics.h"
#include "core/touch/PromptSeam.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

// The tools fetched from the back office, the report designer and the self-tests.
class TestTools : public QObject
{
    Q_OBJECT

    TestBackoffice backoffice;
    TSignedTools tools;

    // A tool on the back office; a program leaves a line in "started.txt" of the program folder when run.
    QByteArray publish(const QString &name, bool goodSignature = true)
    {
        // The script finds its own folder through $0, so the line lands beside the downloaded
        // copy, where started() looks. Appending makes two runs show as two lines.
        const QByteArray script = "#!/bin/sh\necho " + name.toUtf8() + " >> \"$(dirname \"$0\")/started.txt\"\n";
        // QVERIFY returns without a value and so cannot be used in a method that returns one;
        // qFatal stops the run instead.
        if (!tools.publish(backoffice.toolsFolder(), name, script, goodSignature))
            qFatal("cannot publish %s", qPrintable(name));
        return script;
    }

    // Counts the requests for one tool, which tells a fresh download from a reused local copy.
    int downloads(const QString &name)
    {
        return backoffice.requests("/front/local_exe/" + name).size();
    }

    QStringList started() const
    {
        // A missing file gives an empty list, so "nothing has run yet" needs no separate case.
        QFile file(program_dir + "/started.txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(tools.open(backoffice), qPrintable(backoffice.error()));
    }
    void cleanupTestCase() { backoffice.close(); }

    void init()
    {
        QVERIFY(tools.reset(backoffice));
        // Lines left by the previous test would otherwise count as starts in this one.
        QFile::remove(program_dir + "/started.txt");
    }

    void fetched_once_then_started()
    {
        TPromptSeam seam;
        publish("ammy");
        const auto window = open_settings();
        auto *ammy = part<QPushButton>(window.get(), "btn_ammy");
        ammy->click();
        // The script runs in its own process, so its line may come after click() returns; the
        // check polls for it. Waiting here also keeps the two starts apart.
        QTRY_COMPARE(started(), QStringList({"ammy"}));
        ammy->click();
        QTRY_COMPARE(started(), QStringList({"ammy", "ammy"}));
        // Two starts with one request: the second click used the copy in the program folder.
        QCOMPARE(downloads("ammy"), 1);
        QVERIFY(QFile::exists(program_dir + "/ammy.sig"));
        QVERIFY(seam.shown.isEmpty());
    }

    void refused_files_data()
    {
        QTest::addColumn<bool>("badSignature");
        QTest::addColumn<bool>("changedAfter");
        // Each row turns on one flag, so a refusal has a single cause.
        QTest::newRow("bad signature") << true << false;
        QTest::newRow("changed after its download") << false << true;
    }
    void refused_files()
    {
        QFETCH(bool, badSignature);
        QFETCH(bool, changedAfter);
        TPromptSeam seam;
        const QString name = badSignature ? "Supremo" : "TeamViewerQS";
        // A copy left by an earlier run could be used in place of the download this test is about.
        QFile::remove(program_dir + "/" + name);
        publish(name, !badSignature);
        // The first launch passes the check and runs. The local copy is then replaced by a script
        // that writes "changed", so the second launch must check the file again and not rely on
        // the earlier result.
        if (changedAfter) {
            run_local_exe(name + ".exe");
            QTRY_COMPARE(started(), QStringList({name}));
            // Clears the line of the accepted launch, leaving only what the second one writes.
            QFile::remove(program_dir + "/started.txt");
            write_test_file(program_dir + "/" + name, "#!/bin/sh\necho changed >> \"$(dirname \"$0\")/started.txt\"\n",
                       true);
        }
        run_local_exe(name + ".exe");
        QCOMPARE(seam.shown.size(), 1);
        QVERIFY(seam.shown.last().text.contains("не прошел проверку подписи"));
        // Something that must not happen cannot be polled for, so a wrongly started script gets
        // 300 ms to leave its line.
        QTest::qWait(300);
        QVERIFY(started().isEmpty());
        // A download with a bad signature must not remain in the folder, while the copy changed
        // later is refused but left in place.
        QCOMPARE(QFile::exists(program_dir + "/" + name), changedAfter);
    }

    void library_never_started()
    {
        TPromptSeam seam;
        // The content is a runnable script on purpose: if the library were ever started, it would
        // leave a line in started.txt.
        const QByteArray content = publish("pwr8.so");
        // A name ending in .dll is fetched and saved with .so, while the .exe names above lose
        // their ending.
        run_local_exe("pwr8.dll");
        QFile saved(program_dir + "/pwr8.so");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), content);
        // Without the owner's execute right the saved library cannot be launched as a program by
        // accident.
        QVERIFY(!(saved.permissions() & QFileDevice::ExeOwner));
        run_local_exe("pwr8.dll");
        QTest::qWait(300);
        QVERIFY(started().isEmpty());
        QCOMPARE(downloads("pwr8.so"), 1);
    }

    void no_network_does_nothing()
    {
        TPromptSeam seam;
        QFile::remove(program_dir + "/ammy");
        // Nothing listens on a closed port, so the connection fails without leaving this machine.
        // The address is composed again after the setting changes.
        set_registry_value("proxy_url", "http://127.0.0.1:" + QString::number(TestBackoffice::closedPort()));
        compose_cloud_address();
        run_local_exe("ammy.exe");
        // Restored before the checks, because a failing QVERIFY leaves the method at once and
        // later tests would keep the dead address.
        backoffice.pointWorkstation();
        QVERIFY(seam.shown.isEmpty());
        QVERIFY(!QFile::exists(program_dir + "/ammy"));
    }

    void designer_gets_the_ordinary_template()
    {
        TPromptSeam seam;
        // QFile::copy does not overwrite, so this also demands that no editor library is in the
        // folder yet.
        QVERIFY(QFile::copy(STUB_REPORTS_EDITOR, program_dir + "/ReportsEditor.so"));
        QDir().mkpath(program_dir + "/reports");
        write_test_file(program_dir + "/reports/schet.fr3", "<report/>");
        // The 58 mm paper is chosen while only the ordinary template exists, so the ordinary one
        // has to be opened.
        set_registry_value("paper_58", "1");
        const auto window = open_settings();
        part<QPushButton>(window.get(), "btn_template_schet")->click();
        QFile called(program_dir + "/designer_called.txt");
        QVERIFY(called.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(called.readAll()), program_dir + "/reports/schet.fr3");
        QVERIFY(!window->isVisible());
        QCOMPARE(window->result(), 2);

        // Once schet_58.fr3 exists, the setting decides: "1" picks it and "0" goes back to
        // schet.fr3. A report with no template gives an empty path.
        write_test_file(program_dir + "/reports/schet_58.fr3", "<report/>");
        QCOMPARE(report_template_file("schet"), program_dir + "/reports/schet_58.fr3");
        set_registry_value("paper_58", "0");
        QCOMPARE(report_template_file("schet"), program_dir + "/reports/schet.fr3");
        QVERIFY(report_template_file("act").isEmpty());
    }

    void ratings_data()
    {
        QTest::addColumn<QString>("test");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<int>("rating");
        // The rows sit at the limits: for the database 50 still earns 2, 51 and 1000 earn 1, and
        // 1001 earns 0.
        QTest::newRow("database fast") << "database" << true << 50 << 2;
        QTest::newRow("database good") << "database" << true << 51 << 1;
        QTest::newRow("database limit") << "database" << true << 1000 << 1;
        QTest::newRow("database slow") << "database" << true << 1001 << 0;
        QTest::newRow("network fast") << "network" << true << 5000 << 2;
        QTest::newRow("network good") << "network" << true << 15000 << 1;
        QTest::newRow("network slow") << "network" << true << 15001 << 0;
        // Without an answer the rating is 0, however short the time: 10 would otherwise earn 2.
        QTest::newRow("network no answer") << "network" << false << 10 << 0;
    }
    void ratings()
    {
        QFETCH(QString, test);
        QFETCH(bool, answered);
        QFETCH(int, elapsed);
        QFETCH(int, rating);
        // Only the network rating looks at "answered"; the database rows carry it to fill the
        // column.
        QCOMPARE(test == "database" ? database_speed_rating(elapsed) : internet_speed_rating(answered, elapsed),
                 rating);
    }

    void self_tests_run()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(database.applySchema({"t_menu_items", "s_items", "d_stop_list", "s_certificates", "d_order",
                                      "s_types_of_payment", "s_objects", "s_employee", "s_clients"}));
        // The time depends on the machine, so 1 is accepted as well as 2; only a rating of 0
        // fails.
        QVERIFY(test_database_speed() >= 1);
        QString response;
        QVERIFY(DM_HTTP->tryLogin(database.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true,
                                  response, false));
        QCOMPARE(test_internet_speed(), 2);
        QCOMPARE(backoffice.requests("/front/php_local/get_test.php").size(), 1);
    }
};

KUMBREX_TEST_MAIN(TestTools)
#include "tst_tools.moc"
