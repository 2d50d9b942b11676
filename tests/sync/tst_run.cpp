/*
 * Drives complete synchronisation runs against an emulated back office and checks what each one
 * leaves behind: database rows, stored marks, the registry counter, labels, log lines and
 * connections. For each test, init puts the emulator and the global state back to a known start;
 * the test then opens a database, and run_once starts DM_SYNC and turns the event loop until
 * sync_thread is null again. DM_SYNC, sync_thread, sync_iteration, the registry values and the
 * main window parts are shared by the whole process, so a run must have ended before the next test
 * begins.
 */
#include "SyncTestSupport.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/sync/SyncTableSets.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "MainWindowParts.h"
#include "core/base/kumbrexLogs.h"
#include "emulators/backoffice/BackofficeSeed.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace SyncTestSupport;

namespace {

const QString list_script = QStringLiteral("/front/php_local/need_download.php");
const QString check_script = QStringLiteral("/front/php_local/answerToCheckConnection.php");
const QString inet_script = QStringLiteral("/front/php_local/inet_status.php");
const QString data_script = QStringLiteral("/front/php_local/getDataToLocal.php");

// The nice value of the running synchronisation thread (its thread is named after its object), -100 when none.
int sync_thread_nice()
{
    // Linux lists the threads of the process here. On a system without /proc the list is empty and
    // the result is -100.
    for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        // The kernel ends comm with a newline, hence the trimming, and cuts names to 15
        // characters; "TSyncThread" has 11 and fits.
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "TSyncThread")
            continue;
        // The thread may end between the two opens; it is then skipped like any other.
        QFile stat("/proc/self/task/" + task + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the command's closing parenthesis: state is the first, nice the seventeenth.
        const QByteArray text = stat.readAll();
        // The command may itself hold spaces or parentheses, so the split starts after the last
        // one. In "12 (TSyncThread) S 1 ..." the +2 skips ") ", which makes "S" field 0 and nice
        // field 16.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.value(16).toInt();
    }
    // Nice values run from -20 to 19, so -100 cannot be taken for a real one.
    return -100;
}

void remember_demo_sign_in()
{
    set_registry_value("login", TestBackoffice::demoLogin());
    set_registry_value("pass", TestBackoffice::demoPassword());
    set_registry_value("saveLogin", "1");
}

bool indicator_shown()
{
    // isHidden tells whether the widget itself was hidden, so the check works even when the main
    // window is not on screen; isVisible would also need visible parents.
    return !main_part<QLabel>("lbl_inf_download")->isHidden() && !main_part<QProgressBar>("pb_download1")->isHidden() && main_part<QTimer>("tmr_pb")->isActive();
}

bool indicator_hidden()
{
    // Not the plain opposite of indicator_shown: with only some of the three parts switched off,
    // both functions return false.
    return main_part<QLabel>("lbl_inf_download")->isHidden() && main_part<QProgressBar>("pb_download1")->isHidden() && !main_part<QTimer>("tmr_pb")->isActive();
}

// The interfaces the code pad offers for an employee code on the demo workplace.
QStringList interfaces_of_code(TestDatabase &db, const QString &code)
{
    TDM_WORK_BASE work_base;
    const QString employee = work_base.get_pwd_emp_result(code);
    QSqlQuery query(db.db());
    // The conditions on i.value and tew.wpid reject NULL, so the left joins act as inner ones: an
    // employee without an interface or not assigned to this workplace gives an empty list. The
    // order by value matters, as callers compare whole lists.
    query.prepare("SELECT i.name FROM s_employee as e LEFT JOIN t_employee_interface as tei ON tei.employeeid=e.id "
                  "LEFT JOIN s_interfaces as i ON i.id=tei.rollid LEFT JOIN t_employee_workplace as tew "
                  "ON tew.employeeid=e.id WHERE e.id=? AND i.value>1 AND tew.wpid=? ORDER BY i.value");
    query.addBindValue(employee);
    query.addBindValue(BackofficeSeed::first_workplace_id);
    QStringList names;
    // A failed query also returns an empty list, which shows up as a mismatch with the expected
    // names.
    if (query.exec())
        while (query.next())
            names << query.value(0).toString();
    return names;
}

}

// Whole synchronisation runs on their thread against the emulator.
class TestRun : public QObject
{
    Q_OBJECT
private:
    TestBackoffice backoffice;
    std::unique_ptr<TPromptSeam> prompts;

    // Starts a run and waits for its end; the indicator is up from the start to the end.
    bool run_once()
    {
        // The checks below come before any event is processed, so start() must have set
        // sync_thread and shown the indicator by the time it returns.
        DM_SYNC->start();
        if (!sync_thread || !indicator_shown())
            return false;
        QElapsedTimer clock;
        clock.start();
        // qWait keeps the event loop turning, which the run needs for its calls to the main
        // thread; a plain sleep would hold it up. After 60 seconds the result is false and the
        // thread may still be running.
        while (sync_thread && clock.elapsed() < 60000)
            QTest::qWait(10);
        return !sync_thread && indicator_hidden();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        DM_SYNC = new TDM_SYNC();
    }

    void cleanupTestCase()
    {
        // The module goes before the emulator closes, in reverse order of their creation.
        delete DM_SYNC;
        DM_SYNC = nullptr;
        backoffice.close();
    }

    void init()
    {
        QVERIFY(backoffice.resetSignedOut());
        // Undoes the row edits of earlier tests: the first test deletes an s_objects row, yet its
        // next database kind again expects 10 of them.
        QVERIFY(backoffice.control({"action=reset_tables"}));
        // Stored anew for each test, because the "no_login" case removes it.
        remember_demo_sign_in();
        TScreenLog::instance().clear();
        prompts = std::make_unique<TPromptSeam>();
        sync_iteration = 0;
        off_sync = 0;
        account_id = 0;
        // The workplace is known from the start-up sign-in before the first run.
        workplace_id = BackofficeSeed::first_workplace_id;
        // The interval and the label text are placeholders, so that later checks see what the run
        // wrote and not what an earlier test left.
        main_part<QTimer>("Timer")->setInterval(1000);
        main_part<QLabel>("lbl_last_sync")->setText("прежний текст");
    }

    void cleanup() { prompts.reset(); }

    void runs_bring_and_follow_the_back_office_data() { TestDatabase::addKinds(); }
    void runs_bring_and_follow_the_back_office()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY(run_once());
        // The registry holds the counter the run started with, the variable the one for the next
        // run. Over the three runs here the registry goes 0, 1, 2 and the variable 1, 2, 1, so set
        // 0 is not used again.
        QCOMPARE(get_registry_value("sync_iteration", ""), QString("0"));
        QCOMPARE(sync_iteration, 1);
        QCOMPARE(main_part<QTimer>("Timer")->interval(), sync_interval_ms);
        QCOMPARE(last_table_states(backoffice).size(), 49);
        for (const QString &table : SyncTableSets::download_table_set(0))
            QVERIFY2(db.db().tables().contains(table, Qt::CaseInsensitive), qPrintable(table));
        QCOMPARE(count(db, "s_employee"), 7);
        QCOMPARE(count(db, "s_items"), 18);
        QCOMPARE(count(db, "t_menu_items"), 15);
        QCOMPARE(count(db, "s_objects"), 10);
        // Clients do not come with the first run; the second brings 8.
        QCOMPARE(count(db, "s_clients"), 0);
        QVERIFY(!option(db, "s_items").isEmpty());
        QCOMPARE(main_part<QLabel>("lbl_last_sync")->text(),
                 "  Данные получены:    " + option(db, "dt_recieved") + "\n  Данные отправлены: НЕТ ДАННЫХ\n");
        QCOMPARE(main_part<QLabel>("lbl_ap_wp1")->text(), QString("Кафе Демо\n"));
        QCOMPARE(main_part<QLabel>("lbl_ap_wp2")->text(), QString("Касса 1"));
        QVERIFY(main_part<QLabel>("lblNoInternet")->isHidden());
        QCOMPARE(screen_lines_with("Синхронизация началась...").size(), 1);
        QCOMPARE(screen_lines_with("Синхронизация закончилась...").size(), 1);
        // The configuration the run brought is loaded at its end; the demo codes open their interfaces.
        QVERIFY(!config_missing);
        QCOMPARE(point_menu_id, BackofficeSeed::menu_id);
        QCOMPARE(interfaces_of_code(db, BackofficeSeed::administrator_code),
                 (QStringList{"Кассир", "Режим продаж", "Администратор зала", "Салон", "Заявки", "Фасовка", "Склад"}));
        QCOMPARE(interfaces_of_code(db, BackofficeSeed::waiter_code), QStringList{"Официант"});
        // This program run created the options table: every run records the new base.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM z_strange_actions WHERE action=11").toInt(), 1);
        // Connection names are global to the process, so one left behind would still be registered
        // at the next run.
        for (const char *name : {"ThConnection", "ThConnection_logs", "dbConnect2"})
            QVERIFY2(!QSqlDatabase::contains(name), name);

        // A change and a deletion at the back office reach the next run, which describes set 1.
        const QString items_mark = option(db, "s_items");
        QVERIFY(put_row(backoffice, "s_items", {{"id", 12}, {"name", "Кофе латте"}, {"price", 800}}));
        QVERIFY(delete_row(backoffice, "s_objects", 3));
        QVERIFY(run_once());
        QCOMPARE(get_registry_value("sync_iteration", ""), QString("1"));
        QCOMPARE(sync_iteration, 2);
        const auto states = last_table_states(backoffice);
        QCOMPARE(states.size(), 53);
        // The run must send the mark stored before it, which is why items_mark is read before the
        // back office changes.
        QCOMPARE(states.value("s_items").value("dt_edit").toString(), items_mark);
        QCOMPARE(db.scalar("SELECT name FROM s_items WHERE id=12").toString(), QString("Кофе латте"));
        QCOMPARE(db.scalar("SELECT search_item_name FROM s_items WHERE id=12").toString(), QString("КОФЕ ЛАТТЕ"));
        QCOMPARE(db.scalar("SELECT price FROM s_items WHERE id=12").toDouble(), 800.0);
        // Marks are compared as text, which follows time only while they share one fixed-width
        // form with the year first.
        QVERIFY(option(db, "s_items") > items_mark);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM s_objects WHERE id=3").toInt(), 0);
        QCOMPARE(count(db, "s_objects"), 9);
        QCOMPARE(count(db, "s_clients"), 8);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM z_strange_actions WHERE action=11").toInt(), 2);

        QVERIFY(run_once());
        QCOMPARE(get_registry_value("sync_iteration", ""), QString("2"));
        QCOMPARE(sync_iteration, 1);
        QVERIFY(prompts->shown.isEmpty());
    }

    void failure_paths_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("label_written");
        // label_written tells whether the run gets far enough to rewrite lbl_last_sync; only the
        // case that passes the sign-in does.
        QTest::newRow("no sign-in stored") << "no_login" << false;
        QTest::newRow("stored cookies refused") << "cookies" << false;
        QTest::newRow("back office unreachable") << "unreachable" << false;
        QTest::newRow("no internet after the sign-in") << "internet" << true;
    }
    void failure_paths()
    {
        QFETCH(QString, failure);
        QFETCH(bool, label_written);
        TEST_DATABASE(db, "sqlite");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        if (failure == "no_login") {
            TestBackoffice::forgetSignIn();
        } else if (failure == "cookies") {
            // The password sign-in succeeds; the run's own check with the stored cookies does not.
            QVERIFY(backoffice.setFault(check_script, "status", "500", -1, 2));
        } else if (failure == "unreachable") {
            set_registry_value("proxy_url", QString("http://127.0.0.1:%1").arg(TestBackoffice::closedPort()));
            // Called after the registry value changes, so that the address is composed with the
            // closed port.
            compose_cloud_address();
        } else {
            // Two checks for the password sign-in, one for the cookies: then the internet is gone.
            QVERIFY(backoffice.setFault(inet_script, "status", "500", -1, 3));
        }
        // True here means that the run ended and took its indicator down, not that it succeeded.
        QVERIFY(run_once());
        QCOMPARE(main_part<QLabel>("lbl_ap_wp1")->text(), QString("ОШИБКА АВТОРИЗАЦИИ!"));
        QCOMPARE(main_part<QLabel>("lbl_ap_wp2")->text(), QString("ПРОВЕРЬТЕ ИНТЕРНЕТ!"));
        QVERIFY(main_part<QLabel>("lbl_ap_wp_cap1")->isHidden() && main_part<QLabel>("lbl_ap_wp_cap2")->isHidden());
        QVERIFY(!main_part<QLabel>("lblNoInternet")->isHidden());
        // In all four cases the run stops before it asks for the table list.
        QVERIFY(backoffice.requests(list_script).isEmpty());
        QCOMPARE(main_part<QLabel>("lbl_last_sync")->text() != "прежний текст", label_written);
        if (label_written)
            QVERIFY(main_part<QLabel>("lbl_last_sync")->text().startsWith("  Данные получены:    НЕ ПОЛУЧЕНО\n"));
        QCOMPARE(main_part<QTimer>("Timer")->interval(), sync_interval_ms);
        QCOMPARE(screen_lines_with("Синхронизация закончилась...").size(), 1);
        for (const char *name : {"ThConnection", "ThConnection_logs", "dbConnect2"})
            QVERIFY2(!QSqlDatabase::contains(name), name);
    }

    void start_conditions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("switched_off");
        QTest::addColumn<bool>("other_workplace_syncs");
        QTest::addColumn<bool>("starts");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "allowed") << 0 << false << true;
            TestDatabase::newRow(kind, "switched off") << 1 << false << false;
            // On SQLite the workstation always synchronises its own file.
            TestDatabase::newRow(kind, "another workplace synchronises") << 0 << true << (kind == "sqlite");
        }
    }
    void start_conditions()
    {
        QFETCH(int, switched_off);
        QFETCH(bool, other_workplace_syncs);
        QFETCH(bool, starts);
        TEST_DATABASE_OPEN(db);
        DM_BASE->set_option("who_sync", QString::number(other_workplace_syncs ? 999 : workplace_id), db.db());
        off_sync = switched_off;
        // Earlier runs leave a counter in the registry; without it, "none" proves that a refused
        // start wrote nothing.
        delete_registry_value("sync_iteration");
        DM_SYNC->start();
        QCOMPARE(sync_thread != nullptr, starts);
        QCOMPARE(get_registry_value("sync_iteration", "none"), QString(starts ? "0" : "none"));
        if (!starts)
            return;
        // A second start while the run is under way writes the counter and starts nothing.
        QThread *running = sync_thread;
        // The first start wrote "0", so a changed counter makes the second start's write visible.
        sync_iteration = 2;
        DM_SYNC->start();
        QCOMPARE(sync_thread, running);
        QCOMPARE(get_registry_value("sync_iteration", ""), QString("2"));
        // The run has to end before the test returns and its database object goes away.
        QTRY_VERIFY_WITH_TIMEOUT(!sync_thread, 60000);
        QVERIFY(indicator_hidden());
    }

    // The third run of a new workstation (counter 2) yields to everything else; closing the module ends a run
    // that is under way while it still serves the run's calls to the main thread.
    void lowest_priority_and_closing()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // The delayed answer keeps the run alive long enough to read its nice value and to delete
        // the module under it.
        QVERIFY(backoffice.setFault(list_script, "delay", "1500"));
        sync_iteration = 2;
        DM_SYNC->start();
        QVERIFY(sync_thread);
        // The table list is held back at the back office while the run waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(!screen_lines_with("Изменение структуры базы данных...").isEmpty(), 20000);
        QCOMPARE(sync_thread_nice(), 10);
        // The destructor must not return before the run has ended: sync_thread is checked right
        // after, with no waiting.
        delete DM_SYNC;
        // Replaced before the checks, so that a failing one still leaves a module for
        // cleanupTestCase to delete.
        DM_SYNC = new TDM_SYNC();
        QVERIFY(!sync_thread);
        for (const char *name : {"ThConnection", "ThConnection_logs", "dbConnect2"})
            QVERIFY2(!QSqlDatabase::contains(name), name);
        // The run was ended while waiting for the table list, so it never went on to request table
        // data.
        QVERIFY(backoffice.requests(data_script).isEmpty());
    }
};

KUMBREX_TEST_MAIN(TestRun)
#include "tst_run.moc"
