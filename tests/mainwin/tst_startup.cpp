/*
 * Drives the main window's start-up and creation against test databases and a test cloud, then
 * compares the result code, widgets, timers and stored settings it leaves behind. A test stores
 * settings and sets globals first, then calls start() or FormShow, or builds its own TFM_MAIN and
 * calls FormCreate. The shared window, the database and cloud modules and the settings file
 * outlive a single test, so init() puts them back to a known state before a row and cleanup()
 * stops the timers. Questions are answered from a TPromptSeam queue and modal windows are closed
 * by a ModalDriver; both have to exist before the call that opens them.
 */
#include "MainWindowFixture.h"
#include "MainWindowParts.h"
#include "TestBackoffice.h"
#include "TestEnvironment.h"

#include "core/point/ExtensionUnit.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "platform/InstallationFile.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

namespace {

using startup = TFM_MAIN::startup_result;

// Compared whole with the text of the first prompt, so it has to match the program letter for
// letter, inner quotes included.
const QString mismatch_question = QStringLiteral(
    "Обнаружено не соответсвие данных текущего \"Аккаунта\" с данными в \"Локальной Базе\". Продолжить?");

// The result of the read is dropped, so a name that read() leaves unset comes back as an empty
// string.
QString launcher_value(const QString &name)
{
    QString value;
    RegistryStore::read(RegistryStore::Key::Launcher, name, &value);
    return value;
}

// QVERIFY returns from this helper alone: a file that cannot be opened marks the test as failed,
// but the caller runs on. The content is flushed when the local QFile is destroyed, so it is on
// disk once the call returns.
void write_file(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The settings code, answered with this password on the keypad, opens the settings.
bool settings_password_accepted(const QString &password)
{
    // Queued before the code is entered, because checkPassword asks for the password while it
    // runs.
    TPromptSeam seam;
    seam.queue(TPromptAnswer::typed(password));
    bool opened = false;
    // Stands in for opening the form, so an accepted password shows as a flag instead of a window.
    show_settings_form_slot = [&opened] { opened = true; };
    TFM_MAIN window;
    window.checkPassword("5862047");
    // The lambda refers to a local variable, so the slot must not keep it after this function
    // returns.
    show_settings_form_slot = nullptr;
    return opened;
}

// Points the stored connection settings at the test database.
void store_connection(const TestDatabase &db)
{
    // The kind decides which of the other settings matter: a file name for sqlite, server details
    // for the rest.
    set_registry_value("base_type", db.kind());
    if (db.kind() == "sqlite") {
        sqlite_file_name = db.databaseName();
        // The setting holds a prefix, a dot and the file name, so a database t1 is stored as
        // "wp.t1". The global keeps the bare name, and both are set so that they agree when the
        // start-up reads them.
        set_registry_value("sqlite_base_name", "wp." + db.databaseName());
        return;
    }
    set_registry_value("base_name", db.databaseName());
    set_registry_value("server", db.server().host);
    set_registry_value("server_port", db.server().port);
    set_registry_value("base_user_name", db.server().user);
    set_registry_value("base_user_pass", db.server().password);
}

// Drops a server database that a start-up made itself.
void drop_server_database(const TestDatabase &db, const QString &name)
{
    {
        // A separate named connection without a database name: it works whichever database the
        // program is connected to, and does not disturb that connection.
        QSqlDatabase admin = QSqlDatabase::addDatabase("QMYSQL", "startup_admin");
        admin.setHostName(db.server().host);
        admin.setPort(db.server().port.toInt());
        admin.setUserName(db.server().user);
        admin.setPassword(db.server().password);
        // When the server cannot be reached, nothing is dropped and nothing is reported. With IF
        // EXISTS the call also works before a test, when there may be nothing to drop.
        if (admin.open())
            QSqlQuery(admin).exec("DROP DATABASE IF EXISTS `" + name + "`");
    }
    // Comes after the inner block, which has destroyed the connection object and its query. Qt
    // warns that a connection is still in use when one of them is alive at this point.
    QSqlDatabase::removeDatabase("startup_admin");
}

}

// Qt Test calls initTestCase once, then init, one data row and cleanup in turn, and
// cleanupTestCase last. A slot ending in _data supplies the rows for the test of the same name.
class TestStartup : public QObject
{
    Q_OBJECT
private:
    // Opened once for the run; init() resets it to the signed-out state, so a sign-in made in one
    // row does not carry over to the next.
    TestBackoffice backoffice;

    // With these three values stored the start-up signs in without a question.
    // signInFailureEndsTheStart covers the other case, where the login window opens.
    void remember_demo_sign_in()
    {
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        set_registry_value("saveLogin", "1");
    }

    // A successful start leaves timers running on the shared window, and a late tick would do its
    // work in the middle of the next test.
    void stop_main_window_timers()
    {
        for (QTimer *timer : FM_MAIN->findChildren<QTimer *>())
            timer->stop();
    }

    // The start-up on the test database, already created; a point row for this point when configured.
    startup start(TestDatabase &db, bool configured, const QStringList &tables = {})
    {
        // With no configuration and no tables this block is skipped, and the database reaches
        // FormShow just as the caller left it. accountQuestion depends on that.
        if (configured || !tables.isEmpty()) {
            // A failed preparation is returned as no_database, so a caller that expects another
            // result fails at its own comparison.
            if (!db.connect() || !db.applySchema(configured ? tables + QStringList{"s_automated_point", "s_pointurv"}
                                                            : tables))
                return startup::no_database;
            if (configured && !db.exec("INSERT INTO s_automated_point (id, name) VALUES (101, 'Кафе Демо')"))
                return startup::no_database;
            // FormShow has to open the connection itself, from the settings stored next, so the
            // one used for the preparation is closed first.
            DM_BASE->disconnectDB();
        }
        store_connection(db);
        return FM_MAIN->FormShow();
    }

private slots:
    void initTestCase()
    {
        // Resolved before any test runs, because the installation file and the migration folder
        // are both located from it.
        program_dir = resolve_program_dir();
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
    }

    void cleanupTestCase() { backoffice.close(); }

    void init()
    {
        // Comes first, since the settings written afterwards live in this file: removing it later
        // would take the sign-in values along.
        QFile::remove(RegistryStore::filePath(RegistryStore::Key::Main));
        QVERIFY(backoffice.resetSignedOut());
        remember_demo_sign_in();
        clear_main_window_slots();
        DM_HTTP->sign_in_time_out = 10000;
        point_id = workplace_id = account_id = 0;
        base_account_id = 0;
        // Starts as true, so a configured row that ends with false shows that the start-up itself
        // cleared it.
        config_missing = true;
        partner_info_1.clear();
        // A start without a configuration leaves 1000 here. Put back, so that the interval
        // compared in a row is not one inherited from an earlier row.
        main_part<QTimer>("Timer")->setInterval(sync_interval_ms);
        main_part<QPushButton>("btn_chat_main")->setVisible(false);
        // Tests search the whole log for a message, so one left by an earlier row would count as a
        // match.
        TScreenLog::instance().clear();
    }

    void cleanup() { stop_main_window_timers(); }

    void startsUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("lastRun");   // "NotCorectTerminated" left by the last run
        QTest::addColumn<bool>("loadRaises");   // the configuration load raises part-way
        // The same four cases run on each kind of database. newRow fills the kind column itself,
        // so the values streamed here begin with "configured".
        for (const QString &kind : TestDatabase::kinds()) {
            // The null string means that the setting is not written at all, which is a different
            // start from a stored "0".
            TestDatabase::newRow(kind, "first start, no configuration yet") << false << QString() << false;
            TestDatabase::newRow(kind, "configured, after a crash") << true << "1" << false;
            TestDatabase::newRow(kind, "configured, after a normal exit") << true << "0" << false;
            TestDatabase::newRow(kind, "configuration load raises") << true << "0" << true;
        }
    }

    void startsUp()
    {
        QFETCH(QString, kind);
        QFETCH(bool, configured);
        QFETCH(QString, lastRun);
        QFETCH(bool, loadRaises);
        TEST_DATABASE(db, kind)
        QVERIFY(db.createDatabase());
        // The load reads menuType as a whole number, so "abc" makes it raise. The message checked
        // below quotes this text.
        if (loadRaises)
            set_registry_value("menuType", "abc");
        if (!lastRun.isEmpty())
            set_registry_value("NotCorectTerminated", lastRun);
        // Chat, requests and the print service are switched on in every row, so whatever stays off
        // below is off for lack of a configuration, not because the feature was disabled.
        set_registry_value("chat", "1");
        set_registry_value("RequestListMessage", "1");
        int printThreads = 0;
        // Counts the starts of the print thread in place of running one.
        start_print_thread_slot = [&printThreads] { ++printThreads; };
        set_registry_value("print_serv_android", "1");
        TPromptSeam seam;

        // The table list is not empty, so the first-start row also gets these two tables. What it
        // lacks is the point row and its tables, and that alone makes it unconfigured.
        QCOMPARE(start(db, configured, {"c_key_bindings", "chat"}), startup::ready);
        // A start that goes well asks nothing; a prompt that did come up would be recorded here.
        QCOMPARE(seam.shown.size(), 0);
        QVERIFY(DM_BASE->dbConnect().isOpen());
        QVERIFY(DM_BASE->dbLogs().isOpen());

        // The splash went through its stages and is gone; the workplace is signed in.
        QVERIFY(!FM_LOGO->isVisible());
        // A hidden label keeps its text, so this shows the last stage that the splash reached.
        QCOMPARE(FM_LOGO->Label1->text(), QString("Авторизация в облаке..."));
        // init() set both numbers to 0 and the test stores neither, so they come from the sign-in.
        QCOMPARE(account_id, 15);
        QCOMPARE(workplace_id, 1001);
        QCOMPARE(main_part<QLabel>("lbl_ap_wp2")->text(), QString("Касса 1"));
        QCOMPARE(db.scalar("SELECT isonline FROM t_workplace WHERE workplaceid=1001").toInt(), 1);

        // Without the configuration the first synchronisation runs a second later; with it, the watchdog. A load
        // that raised counts as no configuration at all.
        if (loadRaises)
            QVERIFY(screen_log_text().contains("Ошибка при загрузке конфигурации: \"abc\" не является целым числом"));
        // From here the row whose load raised is held to the same expectations as a first start: a
        // 1000 ms timer, no watchdog, no chat and no print thread.
        configured = configured && !loadRaises;
        QCOMPARE(config_missing, !configured);
        QVERIFY(main_part<QTimer>("Timer")->isActive());
        QCOMPARE(main_part<QTimer>("Timer")->interval(), configured ? sync_interval_ms : 1000);
        QCOMPARE(DM_BASE->tmr_check_conn->isActive(), configured);
        QCOMPARE(main_part<QTimer>("tmr_chat")->isActive(), configured);
        // isVisibleTo asks whether the button would show if the window did, so the result does not
        // depend on the window being on screen.
        QCOMPARE(main_part<QPushButton>("btn_chat_main")->isVisibleTo(FM_MAIN), configured);
        QCOMPARE(printThreads, configured ? 1 : 0);
        QVERIFY(main_part<QTimer>("TimerReqList")->isActive());
        QVERIFY(!main_part<QTimer>("Timer_posua")->isActive());
        QVERIFY(main_part<QTimer>("TimerChekINet")->isActive());

        QCOMPARE(main_part<QLabel>("Label_logo_inf")->text(), " " + version_label + "\n Тип базы:" + kind);
        QCOMPARE(main_part<QLabel>("LabelVersion")->text(), " Kumbrex.FrontOffice." + version_string);
        QVERIFY(main_part<QFrame>("ContactPanel")->isVisibleTo(FM_MAIN));
        QVERIFY(!main_part<QFrame>("PartnerPanel")->isVisibleTo(FM_MAIN));
        QVERIFY(main_part<QPushButton>("btn_sync_mf")->isVisibleTo(FM_MAIN));
        // Just "1" counts as a crash: a missing value and "0" both read as a normal exit.
        QCOMPARE(abnormal_last_exit, lastRun == "1");
        // The mark is set for the run that has now begun. A normal exit writes "0" over it, so a
        // run that breaks off leaves the "1" for the next start to find.
        QCOMPARE(get_registry_value("NotCorectTerminated", ""), QString("1"));
        QVERIFY(db.scalar("SELECT count(*) FROM c_key_bindings").toInt() > 0);
    }

    void databaseFailureEndsTheStart()
    {
        TestDatabase module("sqlite");
        set_registry_value("base_type", "mysql");
        set_registry_value("server", "127.0.0.1");
        // Nothing answers on this port, so the connection fails although the settings are
        // complete.
        set_registry_value("server_port", QString::number(TestBackoffice::closedPort()));
        TPromptSeam seam;
        // Created before FormShow, because the wizard is modal and would hold the test until
        // someone closed it.
        ModalDriver closer([](QWidget *wizard) { click_in(wizard, "btnExit"); });
        QCOMPARE(FM_MAIN->FormShow(), startup::no_database);
        QCOMPARE(closer.seen, QString("FM_CONNECT"));
        QVERIFY(seam.shown.size() >= 1);
        // Just the first prompt is fixed; the check above allows more than one report.
        QVERIFY(seam.shown[0].text.startsWith("Ошибка при подключении к БД: "));
        // The database comes before the cloud, so after its failure no request has gone out.
        QVERIFY(backoffice.requests().isEmpty());
    }

    void signInFailureEndsTheStart()
    {
        TEST_DATABASE(db, "sqlite");
        // Without the remembered sign-in the start-up has to show its login window, which the
        // driver then closes.
        TestBackoffice::forgetSignIn();
        ModalDriver closer([](QWidget *login) { click_in(login, "button2"); });
        QCOMPARE(start(db, false), startup::no_sign_in);
        QCOMPARE(closer.seen, QString("FM_LOGIN"));
        // The sign-in comes after the database, so the connection is already open when the start
        // ends here.
        QVERIFY(DM_BASE->dbConnect().isOpen());
        // The mark of a running program is not written when the start ends at the sign-in, so the
        // next start does not take this one for a crash.
        QCOMPARE(get_registry_value("NotCorectTerminated", ""), QString());
    }

    void accountQuestion_data()
    {
        QTest::addColumn<QList<bool>>("answers");   // the question, then the offer to create the account's database
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("database");
        QTest::newRow("yes: this database") << QList<bool>{true} << int(startup::ready) << "own";
        // The name is built from the account: the demo sign-in gives account 15, hence kumbrex_15.
        QTest::newRow("no: the account's database, created") << QList<bool>{false, true} << int(startup::ready)
                                                             << "kumbrex_15";
        // The null name tells the test not to compare the open database, as the start ended
        // without one.
        QTest::newRow("no, and no new database") << QList<bool>{false, false} << int(startup::no_account_database)
                                                 << QString();
    }

    void accountQuestion()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(int, result);
        QFETCH(QString, database);
        TEST_DATABASE(db, "mysql");
        // Dropped beforehand too: a copy left by an interrupted run would be found, and the offer
        // to create it would not appear.
        drop_server_database(db, "kumbrex_15");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // The database is marked as belonging to account 12 while the sign-in gives 15. This
        // difference is what raises the question.
        DM_BASE->set_option("account_id", "12", db.db());
        DM_BASE->disconnectDB();
        // The answers are taken in the order in which they are queued, so the list has to follow
        // the order of the questions.
        TPromptSeam seam;
        for (bool answer : answers)
            seam.queue(answer ? TPromptAnswer::yes() : TPromptAnswer::no());
        ModalDriver closer([](QWidget *wizard) { click_in(wizard, "btnExit"); });

        // Called without tables, so start() does not touch the database and the stored account 12
        // is still there.
        QCOMPARE(int(start(db, false)), result);
        QVERIFY(seam.shown.size() >= 1);
        QCOMPARE(seam.shown[0].text, mismatch_question);
        QCOMPARE(seam.shown[0].mode, QString("dlg"));
        if (answers.size() > 1)
            QCOMPARE(seam.shown[1].text, QString("База kumbrex_15 не найдена! Хотите создать?"));
        // The connection wizard appears just in the row that refuses both offers; in the other two
        // the driver has nothing to close.
        QCOMPARE(closer.seen, result == int(startup::ready) ? QString() : QString("FM_CONNECT"));
        if (!database.isEmpty())
            QCOMPARE(DM_BASE->dbConnect().databaseName(), database == "own" ? db.databaseName() : database);
        // After a "no" to the first question the setting names the account's database, even when
        // its creation was refused as well.
        QCOMPARE(get_registry_value("base_name", ""), answers.first() ? db.databaseName() : QString("kumbrex_15"));
        // The program may still be connected to the database that is dropped next.
        DM_BASE->disconnectDB();
        drop_server_database(db, "kumbrex_15");
    }

    void creationSettings()
    {
        const QString installation = InstallationFile::path(program_dir);
        write_file(installation, "[defaults]\nsettings_pwd=40213\nbase_user_pass=mysql-secret\n");
        set_registry_value("off_sync", "1");
        delete_registry_value("proxy_url");
        {
            // The window lives in its own block, so that its destruction can be checked right
            // after it.
            TFM_MAIN window;
            window.FormCreate();
            QCOMPARE(get_registry_value("settings_pwd", ""), QString("40213"));
            QCOMPARE(get_registry_value("base_user_pass", ""), QString("mysql-secret"));
            QCOMPARE(get_registry_value("cluster", ""), QString("kz"));
            QCOMPARE(launcher_value("local_version"), front_version_text);
            QCOMPARE(off_sync, 1);
            QCOMPARE(cloud_region_suffix, QString("com"));
            QVERIFY(version_label.startsWith("Версия от "));
            QVERIFY(!window.side_menu_shown());
            QVERIFY(bool(sync_timer_handler));
        }
        // Creation set this global handler and destruction has to clear it: a handler left behind
        // could be called for a window that no longer exists.
        QVERIFY(!sync_timer_handler);
        // Both were moved: the file has gone, and the settings password is the one the file held.
        QVERIFY(!QFile::exists(installation));
        QVERIFY(settings_password_accepted("40213"));
        // The refusal matters as much as the acceptance above: a check that let through whatever
        // is typed would pass the first line alone.
        QVERIFY(!settings_password_accepted("40214"));
        // A password already set stays; the file only fills an empty one. Neither is kept in the clear.
        QFile settings(RegistryStore::filePath(RegistryStore::Key::Main));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // Read as raw bytes, past the settings functions, because these hand the values back in
        // readable form.
        const QByteArray stored = settings.readAll();
        QVERIFY(!stored.contains("40213") && !stored.contains("mysql-secret"));
        settings.close();
        set_registry_value("settings_pwd", "11111");
        write_file(installation, "[defaults]\nsettings_pwd=40213\n");
        {
            TFM_MAIN window;
            window.FormCreate();
        }
        QCOMPARE(get_registry_value("settings_pwd", ""), QString("11111"));
        // The file goes although its value was not used, so it does not wait there for a later
        // start.
        QVERIFY(!QFile::exists(installation));
        // Creation copied the setting into this global, and init() does not reset it, so the 1
        // would reach the tests that follow.
        off_sync = 0;
    }

    // A line leaves the file once its value is stored protected; what is left keeps the owner-only mode.
    void installationFileLosesWhatWasMoved_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("left"); // empty: the file has gone
        // A key without a value is dropped along with the moved one, so nothing is left worth
        // keeping the file for.
        QTest::newRow("both moved") << QByteArray("[defaults]\nsettings_pwd=40213\nbase_user_pass=\n") << QByteArray();
        QTest::newRow("another value stays")
            << QByteArray("[defaults]\nsettings_pwd=40213\nlicence=A-17\n") << QByteArray("[defaults]\nlicence=A-17\n");
        QTest::newRow("nothing but the section") << QByteArray("[defaults]\n") << QByteArray();
    }

    void installationFileLosesWhatWasMoved()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, left);
        const QString installation = InstallationFile::path(program_dir);
        // The file fills just an empty setting, so a value present here would keep the line from
        // being moved.
        delete_registry_value("settings_pwd");
        delete_registry_value("base_user_pass");
        write_file(installation, content);
        // Set explicitly, so that the mode compared after the rewrite is a known one and not the
        // system's default for new files.
        QFile::setPermissions(installation, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            TFM_MAIN window;
            window.FormCreate();
        }
        QFile file(installation);
        QCOMPARE(file.exists(), !left.isEmpty());
        if (!left.isEmpty()) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), left);
            // Qt also reports the rights of the user running the test, beside those of the owner.
            // They are masked out, leaving owner, group and others to compare.
            QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // A later start finds nothing to read: a changed setting is never overwritten from the file.
        set_registry_value("settings_pwd", "77777");
        {
            TFM_MAIN window;
            window.FormCreate();
        }
        QVERIFY(settings_password_accepted("77777"));
        // init() does not remove this file, so a leftover would be read by the next window
        // created.
        QFile::remove(installation);
        off_sync = 0;
    }

    // A question of the start-up never has the splash over it: the splash steps aside while it is open and comes
    // back after it, unless the start-up hid the splash meanwhile.
    void splashStepsAsideForQuestions()
    {
        FM_LOGO->show();
        // Starts as true, so the check below also fails when the driver has not run at all.
        bool splash_shown_during = true;
        {
            ModalDriver closer([&splash_shown_during](QWidget *modal) {
                splash_shown_during = FM_LOGO->isVisible();
                static_cast<QDialog *>(modal)->reject();
            });
            // A bare QDialog that tells the splash nothing: the splash has to notice the modal
            // window by itself.
            QDialog question;
            question.exec();
        }
        QVERIFY(!splash_shown_during);
        QVERIFY(FM_LOGO->isVisible());
        {
            ModalDriver closer([](QWidget *modal) {
                // The splash is already out of sight at this moment, yet the hide has to be
                // remembered, or closing the question would bring it back.
                FM_LOGO->hide();
                static_cast<QDialog *>(modal)->reject();
            });
            QDialog question;
            question.exec();
        }
        QVERIFY(!FM_LOGO->isVisible());
    }

    void migratesDatabaseFiles_data()
    {
        QTest::addColumn<QString>("stored");       // "sqlite_base_name"
        QTest::addColumn<QStringList>("before");   // files in the program folder
        QTest::addColumn<QString>("name");         // sqlite_file_name afterwards
        QTest::addColumn<QStringList>("after");
        const QString old = default_sqlite_file_name;
        // The part after the dot names the file: "kassa1.acc" gives "acc". The companion files
        // keep their endings and move along, so old + "-wal" becomes "acc-wal".
        QTest::newRow("old file takes the account's name")
            << "kassa1.acc" << QStringList{old, old + "-wal", old + "log"} << "acc"
            << QStringList{"acc", "acc-wal", "acclog"};
        QTest::newRow("no old file and none of the name") << "kassa1.acc" << QStringList{} << old
                                                          << QStringList{};
        QTest::newRow("the account's file is kept") << "kassa1.acc" << QStringList{"acc"} << "acc" << QStringList{"acc"};
        // Both files exist, so nothing is renamed and the program stays with the old name.
        QTest::newRow("never overwrites") << "kassa1.acc" << QStringList{old, "acc"} << old
                                          << QStringList{"acc", old};
        QTest::newRow("a name without a dot") << "acc" << QStringList{old} << "acc" << QStringList{"acc"};
        // A file called just "log" is an empty database name plus the ending, so it is renamed to
        // the default name plus "log".
        QTest::newRow("nothing stored, a bare journal") << QString() << QStringList{"log"} << old
                                                        << QStringList{old + "log"};
        // What follows the dots contains a slash and would lead out of the folder, so it is
        // refused and the default name stays.
        QTest::newRow("a name that is a path") << "kassa1.../x" << QStringList{old} << old
                                               << QStringList{old};
    }

    void migratesDatabaseFiles()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, before);
        QFETCH(QString, name);
        QFETCH(QStringList, after);
        QDir folder(program_dir + "/migration");
        folder.removeRecursively();
        QVERIFY(folder.mkpath("."));
        // Put back right after the call and before the comparisons: a failed comparison leaves the
        // test at once, and later tests would then work in the wrong folder.
        const QString saved = program_dir;
        program_dir = folder.path();
        for (const QString &file : before)
            write_file(folder.filePath(file), file.toUtf8());
        set_registry_value("sqlite_base_name", stored);
        migrate_database_files();
        program_dir = saved;
        QCOMPARE(sqlite_file_name, name);
        // entryList sorts by name, so the expected lists are written in that order.
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name), after);
        folder.removeRecursively();
    }

    void diskSpace_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("level");
        // The limit is decimal and inclusive: exactly 3 000 000 000 bytes still warns at level 0,
        // and one byte more gives level 1 without a warning.
        QTest::newRow("exactly 3 000 000 000") << qint64(3000000000LL) << true << 0;
        QTest::newRow("one byte more") << qint64(3000000001LL) << false << 1;
        QTest::newRow("just under 10 GB") << qint64(9999999999LL) << false << 1;
        QTest::newRow("10 GB") << qint64(10000000000LL) << false << 2;
    }

    void diskSpace()
    {
        QFETCH(qint64, free);
        QFETCH(bool, warning);
        QFETCH(int, level);
        // The free space is passed in, so the result does not depend on the disk of the machine
        // running the test.
        QCOMPARE(FM_MAIN->show_disk_space("/", free), level);
        QCOMPARE(main_part<QLabel>("lblDiskSpace")->isVisibleTo(FM_MAIN), warning);
        // Compared in the rows without a warning too: the text stays in place and just the
        // visibility changes.
        QCOMPARE(main_part<QLabel>("lblDiskSpace")->text(),
                 QString("Места на диске / осталось меньше 3 Гб. Рекомендуется скопировать программу на другой диск!"));
        QVERIFY(screen_log_text().contains("Свободное место на рабочем диске /: "));
    }
};

KUMBREX_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
