/*
 * Clicks the maintenance buttons and switches of the settings window and checks what they leave in
 * the tables, the registry and the database folder. Actions that let the program live on run in
 * this process, with a TPromptSeam recording the prompts; those that end it run in a separate
 * child executable, judged by its exit code and the files it leaves. Parent and child meet only
 * through the registry and the folder, so values set before the child starts are its input. Where
 * a window is opened, the order is database, prepare(), seam, window. The hooks sync_timer_handler
 * and sync_thread point at locals of a test and are cleared before it ends.
 */
#include "TestDatabase.h"
#include "SettingsWindowTest.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/settings/AccountMaintenance.h"
#include "core/mainwin/settings/U_LOCAL_SETTINGS.h"
#include "core/point/ExtensionUnit.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/touch/PromptSeam.h"
#include "platform/SqliteConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// A launcher that leaves a mark in its folder when started.
void fake_launcher(const QString &folder)
{
    // The script finds its folder from its own path, so the mark lands beside it whatever working
    // directory it is started with.
    write_test_file(folder + "/Kumbrex_Start", "#!/bin/sh\necho started > \"$(dirname \"$0\")/launcher_ran\"\n", true);
}

// Gives the child's exit code, or -1 for a crash, a failed start or a run over 60 seconds. The
// tests expect 1, so -1 cannot pass for a proper end.
int run_child(const QStringList &args)
{
    QProcess child;
    // The child's output goes straight to this test's own, so its messages can be read when a
    // check here fails.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral(KUMBREX_BINARY_DIR) + "/tests/settings_maintenance_child", args);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}

}

// The synchronisation tab's and the account tab's maintenance.
class TestMaintenance : public QObject
{
    Q_OBJECT

    bool prepare(TestDatabase &database)
    {
        // The window's code reads the kind from this global, so it has to match the database
        // before open_settings() is called.
        base_type = database.kind();
        return database.applySchema({"c_key_bindings", "s_items", "d_order", "s_automated_point", "s_subdivision"});
    }

private slots:
    void full_download_data() { TestDatabase::addKinds(); }
    void full_download()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        TPromptSeam seam;
        int runs = 0;
        // Stands in for the real synchronisation: a run is only counted. The lambda holds a
        // reference to a local, so the handler must be cleared before this function returns.
        sync_timer_handler = [&runs] { ++runs; };
        for (const char *table : {"s_items", "temp_remains", "s_menu"})
            DM_BASE->set_option(table, "2026-01-01 10:00:00", DM_BASE->dbConnect());
        // Seeded with a value other than 0, so that the 0 expected later can only come from the
        // reset.
        DM_BASE->set_option("temp_remains_id", "55", DM_BASE->dbConnect());
        const auto window = open_settings();
        auto *tables = part<QListWidget>(window.get(), "lst_tables");
        auto *start = part<QPushButton>(window.get(), "btn_full_sync");

        // Nothing ticked: a run starts, no mark changes.
        start->click();
        QCOMPARE(runs, 1);
        QCOMPARE(stored_option("s_items"), QString("2026-01-01 10:00:00"));

        // s_menu stays unticked as the control: its mark must survive the run that empties the
        // other two.
        tables->findItems("s_items", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        tables->findItems("temp_remains", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        start->click();
        QCOMPARE(runs, 2);
        QCOMPARE(stored_option("s_items"), QString());
        QCOMPARE(stored_option("temp_remains"), QString());
        // temp_remains has two companion options besides its own mark. They go back to start
        // values, 0 and 1900-00-00, while the mark itself reads as empty.
        QCOMPARE(stored_option("temp_remains_id"), QString("0"));
        QCOMPARE(stored_option("temp_remains_dt"), QString("1900-00-00"));
        QCOMPARE(stored_option("s_menu"), QString("2026-01-01 10:00:00"));
        // The ticks are used up by the run, so a further click does not reset the same tables
        // again.
        for (int row = 0; row < tables->count(); ++row)
            QCOMPARE(tables->item(row)->checkState(), Qt::Unchecked);

        // The structure reset.
        QVERIFY(database.exec("INSERT INTO c_key_bindings (key_name,key_value,key_system,form,action) "
                              "VALUES ('Выход','ESC','27','sales_form','btn_exitClick')"));
        part<QPushButton>(window.get(), "btn_update_structure")->click();
        // The structure reset starts a run by itself, the third one, after emptying the key
        // bindings and setting both versions to -1.
        QCOMPARE(runs, 3);
        QCOMPARE(database.scalar("SELECT count(*) FROM c_key_bindings").toInt(), 0);
        QCOMPARE(stored_option("base_script_version"), QString("-1"));
        QCOMPARE(stored_option("base_version"), QString("-1"));

        // The orders not yet uploaded.
        part<QPushButton>(window.get(), "btn_unsent_orders")->click();
        QCOMPARE(seam.shown.last().text, QString("Счетов: 0"));
        // An order counts as not uploaded while its idlink is NULL: 1 and 2 have none, 3 has 77,
        // so the answer is 2.
        QVERIFY(database.exec("INSERT INTO d_order (id,idlink) VALUES (1,NULL),(2,NULL),(3,77)"));
        part<QPushButton>(window.get(), "btn_unsent_orders")->click();
        QCOMPARE(seam.shown.last().text, QString("Счетов: 2"));
        sync_timer_handler = nullptr;
    }

    void refused_while_a_run_is_under_way()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        set_registry_value("NoUseHTTPS", "0");
        const auto window = open_settings();
        // The thread is never started. The refusal depends on sync_thread being set, not on the
        // thread's state.
        QThread running;
        sync_thread = &running;
        auto *https = part<QCheckBox>(window.get(), "chk_no_https");
        https->click();
        QCOMPARE(seam.shown.last().text, QString("Дождитесь окончания синхронизации..."));
        // A click ticks the box before its handler runs, so a refusal has to take the tick back,
        // or the box would contradict the stored "0".
        QVERIFY(!https->isChecked());
        QCOMPARE(get_registry_value("NoUseHTTPS", QString()), QString("0"));
        part<QCheckBox>(window.get(), "chk_pre_beta")->click();
        // Two clicks, two prompts: taking back the first tick must not raise a prompt of its own.
        QCOMPARE(seam.shown.size(), 2);
        QVERIFY(get_registry_value("PreBetta", QString()).isEmpty());
        part<QPushButton>(window.get(), "btn_change_base_type")->click();
        part<QPushButton>(window.get(), "btn_change_account")->click();
        QCOMPARE(seam.shown.size(), 4);
        // Both buttons would move the database file away if they went through; refused, they leave
        // it where it is.
        QVERIFY(QFile::exists(database.sqlitePath()));
        sync_thread = nullptr;

        // With sync_thread null the same click passes. The box is a negation: ticked stores "1",
        // turns use_https off and changes the prefix to http at once, with no restart.
        https->click();
        QCOMPARE(get_registry_value("NoUseHTTPS", QString()), QString("1"));
        QVERIFY(!use_https);
        QVERIFY(cloud_host_prefix.startsWith("http://"));
        https->click();
        QVERIFY(use_https);
        QVERIFY(cloud_host_prefix.startsWith("https://"));
    }

    void search_names()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        // Cyrillic, a letter outside the А-Я block, mixed scripts and a letter without a simple
        // capital: SQLite's built-in upper() changes ASCII letters only, so it would not give the
        // names expected below.
        const QStringList names = {"борщ украинский", "Ёлка", "latte макиато", "ß"};
        for (int i = 0; i < 4500; ++i)
            QVERIFY(database.exec("INSERT INTO s_items (id,name) VALUES (?,?)", {i + 1, names[i % names.size()]}));
        const auto window = open_settings();
        part<QPushButton>(window.get(), "btn_search_names")->click();
        QCOMPARE(database.scalar("SELECT search_item_name FROM s_items WHERE id=1").toString(),
                 QString("БОРЩ УКРАИНСКИЙ"));
        QCOMPARE(database.scalar("SELECT search_item_name FROM s_items WHERE id=2").toString(), QString("ЁЛКА"));
        // Row 4499 has i = 4498, and 4498 % 4 = 2, hence the third name. It lies near the end, so
        // a conversion that stops early is noticed.
        QCOMPARE(database.scalar("SELECT search_item_name FROM s_items WHERE id=4499").toString(),
                 QString("LATTE МАКИАТО"));
        // Rows with "ß" are covered by this count alone: they must get some search name, but its
        // form is left open.
        QCOMPARE(database.scalar("SELECT count(*) FROM s_items WHERE search_item_name IS NULL").toInt(), 0);
    }

    void dump_keeps_the_wal_rows()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        sqlite_file_name = QFileInfo(database.sqlitePath()).fileName();
        // No checkpoint: the rows stay in the WAL.
        QVERIFY(database.exec("PRAGMA wal_autocheckpoint=0"));
        QVERIFY(database.exec("INSERT INTO s_items (id,name) VALUES (1,'Чай'),(2,'Кофе')"));
        // Proves the premise: with an empty WAL even a plain copy of the main file would hold both
        // rows.
        QVERIFY(QFileInfo(database.sqlitePath() + "-wal").size() > 0);
        const auto window = open_settings();
        part<QPushButton>(window.get(), "btn_dump_sqlite")->click();
        const QString dump = database.sqlitePath() + "_dump";
        QCOMPARE(seam.shown.last().text, "Дамп снят - " + dump);
        {
            // A named connection leaves the default one alone. The inner block destroys the
            // queries and the connection object before removeDatabase(), which must not run while
            // they are in use.
            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "dump_check");
            copy.setDatabaseName(dump);
            QVERIFY(copy.open());
            QSqlQuery rows(copy);
            QVERIFY(rows.exec("SELECT name FROM s_items ORDER BY id"));
            QStringList read;
            while (rows.next())
                read << rows.value(0).toString();
            QCOMPARE(read, QStringList({"Чай", "Кофе"}));
            QSqlQuery mode(copy);
            QVERIFY(mode.exec("PRAGMA journal_mode") && mode.next());
            // The journal mode is kept in the file itself, so a bytewise copy would still say
            // "wal". "delete" shows a dump that needs no second file beside it.
            QCOMPARE(mode.value(0).toString(), QString("delete"));
        }
        QSqlDatabase::removeDatabase("dump_check");
    }

    void launcher_folder_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("folder");
        QTest::newRow("bin32") << "/opt/kumbrex/bin32" << "/opt/kumbrex";
        // The bin32 part is dropped wherever it stands in the path, not only at the end.
        QTest::newRow("inner bin32") << "/opt/bin32/kumbrex" << "/opt/kumbrex";
        QTest::newRow("none") << "/opt/kumbrex" << "/opt/kumbrex";
        // Dropping the only part would leave an empty path; the root is expected instead.
        QTest::newRow("root") << "/bin32" << "/";
    }
    void launcher_folder()
    {
        QFETCH(QString, programDir);
        QFETCH(QString, folder);
        // folder_above_program() takes its input from the global program_dir, so the real value is
        // put back for the tests that follow.
        const QString kept = program_dir;
        program_dir = programDir;
        QCOMPARE(folder_above_program(), folder);
        program_dir = kept;
    }

    void account_change()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        const QString main = database.sqlitePath();
        const QString folder = QFileInfo(main).absolutePath();
        QVERIFY(database.exec("INSERT INTO s_items (id,name) VALUES (1,'Чай')"));
        // Occupies the first backup name, so the moved database has to take .bak.1. The text is 16
        // bytes long, which is how the check below knows the older backup was not overwritten.
        write_test_file(main + ".bak", "an older account");
        fake_launcher(folder);
        // "sqlite_base_name" keeps its value, which names the journal file.
        for (const char *name : {"login", "pass", "base_type", "saveLogin"})
            set_registry_value(name, "x");
        // Makes sure there is something to empty; otherwise the check after the run would prove
        // nothing.
        QVERIFY(!get_registry_value("sqlite_base_name", QString()).isEmpty());
        // cookie_count says how many cookie_N entries exist; with 5, the entries 0 to 4 must all
        // be emptied.
        set_registry_value("cookie_count", "5");
        for (int i = 0; i < 5; ++i)
            set_registry_value("cookie_" + QString::number(i), "session=" + QString::number(i));

        QCOMPARE(run_child({"account", "sqlite", folder, database.databaseName()}), 1);
        QVERIFY(!QFile::exists(main));
        QVERIFY(QFile::exists(main + ".bak.1"));
        QCOMPARE(QFile(main + ".bak").size(), qint64(16));
        // The journal file is moved along with the main one, so it cannot be taken up by the next
        // database of that name.
        QVERIFY(QFile::exists(database.journalPath() + ".bak"));
        for (const char *name : {"login", "pass", "base_type", "saveLogin", "sqlite_base_name"})
            QVERIFY2(get_registry_value(name, QString()).isEmpty(), name);
        // The count becomes "0" while the entries become empty.
        QCOMPARE(get_registry_value("cookie_count", QString()), QString("0"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(get_registry_value("cookie_" + QString::number(i), QString()).isEmpty());
        // The launcher is a process of its own and may write its mark after the child has ended,
        // so the test polls for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/launcher_ran"), 10000);
        QFile::remove(folder + "/launcher_ran");
    }

    // A database file that cannot be moved: nothing of the account is emptied, so the next start opens it again.
    void account_change_refused_rename()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        const QString folder = QFileInfo(database.sqlitePath()).absolutePath();
        set_registry_value("login", "kept");
        set_registry_value("cookie_count", "1");
        set_registry_value("cookie_0", "session=1");
        // An immutable folder refuses every rename, also to root.
        if (QProcess::execute("chattr", {"+i", folder}) != 0)
            QSKIP("the folder cannot be made immutable here (chattr)");
        // The code is kept and compared only after the folder is writable again: a failing
        // QCOMPARE returns at once and would leave an immutable folder behind.
        const int code = run_child({"account", "sqlite", folder, database.databaseName()});
        QProcess::execute("chattr", {"-i", folder});
        QCOMPARE(code, 1);
        // The file is still in place, and so are the login and the cookie: emptying them is tied
        // to the move having worked.
        QVERIFY(QFile::exists(database.sqlitePath()));
        QCOMPARE(get_registry_value("login", QString()), QString("kept"));
        QCOMPARE(get_registry_value("cookie_0", QString()), QString("session=1"));
    }

    void kind_change()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        const QString main = database.sqlitePath();
        const QString folder = QFileInfo(main).absolutePath();
        fake_launcher(folder);
        set_registry_value("base_type", "sqlite");
        set_registry_value("login", "kept");
        QCOMPARE(run_child({"kind", "sqlite", folder, database.databaseName()}), 1);
        QVERIFY(!QFile::exists(main));
        // No earlier backup exists here, so the plain .bak name is used.
        QVERIFY(QFile::exists(main + ".bak"));
        QVERIFY(get_registry_value("base_type", QString()).isEmpty());
        // Unlike the account change, a change of kind empties base_type but keeps the login.
        QCOMPARE(get_registry_value("login", QString()), QString("kept"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/launcher_ran"), 10000);
        QFile::remove(folder + "/launcher_ran");
    }

    void close_program_ends_at_once()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        const QString folder = QFileInfo(database.sqlitePath()).absolutePath();
        // Closing also ends with 1, but moves nothing: the database file stays under its own name.
        QCOMPARE(run_child({"close", "sqlite", folder, database.databaseName()}), 1);
        QVERIFY(QFile::exists(database.sqlitePath()));
    }

    void update_on_a_copy()
    {
        // The update renames the program's own file, so it runs on a copy in a temporary folder
        // and the built child stays usable for the other tests.
        QTemporaryDir root;
        const QString bin = root.filePath("bin32");
        QVERIFY(QDir().mkpath(bin));
        const QString copy = bin + "/kumbrex_copy";
        QVERIFY(QFile::copy(QStringLiteral(KUMBREX_BINARY_DIR) + "/tests/settings_maintenance_child", copy));
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
        // The launcher lies one level above bin32, where folder_above_program() leads from the
        // copy's folder.
        fake_launcher(root.path());
        set_registry_value("local_version", "5");

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Started directly, because run_child() always takes the executable from the build folder.
        child.start(copy, {"update", "sqlite", bin, "unused"});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 1);
        // The running file is renamed, not deleted: its old name is free and exactly one
        // kumbrex_copy.bak_* takes its place.
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(QDir(bin).entryList({"kumbrex_copy.bak_*"}, QDir::Files).size(), 1);
        QCOMPARE(get_registry_value("local_version", QString()), QString("0"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.filePath("launcher_ran")), 10000);
    }
};

KUMBREX_TEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
