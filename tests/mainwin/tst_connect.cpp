/*
 * Tests how connectForm() gets the program to its database, silently from stored settings or
 * through the FM_CONNECT wizard. A test prepares the registry or the installation file, calls
 * connectForm() or clicks through the wizard itself, then checks the globals, the connections of
 * DM_BASE and what was written back to the registry. While connectForm() blocks in the modal
 * wizard, a ModalDriver callback does the clicking and must end by closing it. The modules live
 * through the whole run, so init() clears the stored files and globals that one test would
 * otherwise pass on to the next.
 */
#include "MainWindowFixture.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "platform/InstallationFile.h"
#include "platform/RegistryStore.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>

namespace {

// The wizard as the closer found it.
struct wizard_state
{
    // Starts at -1 so that a callback that never ran cannot pass for the first page, index 0.
    int page = -1;
    QString base_type;
    bool mysql_panel = false;
    QString password;
};

// Writes the kind exactly as given, so serverKinds can store "mariaDB" and watch connectForm()
// turn it into "mysql".
void store_server(const TestDatabase &db, const QString &kind)
{
    set_registry_value("base_type", kind);
    set_registry_value("base_name", db.databaseName());
    set_registry_value("server", db.server().host);
    set_registry_value("server_port", db.server().port);
    set_registry_value("base_user_name", db.server().user);
    set_registry_value("base_user_pass", db.server().password);
}

}

class TestConnect : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestModules> modules;

private slots:
    void initTestCase()
    {
        program_dir = resolve_program_dir();
        modules = std::make_unique<TestModules>();
    }

    void cleanupTestCase() { modules.reset(); }

    // Qt Test runs this before each test and each data row. A missing file just makes
    // QFile::remove return false, which is fine here.
    void init()
    {
        QFile::remove(RegistryStore::filePath(RegistryStore::Key::Main));
        QFile::remove(InstallationFile::path(program_dir));
        base_account_id = 0;
        show_connect_settings = false;
        base_type.clear();
    }

    void sqliteConnectsSilently()
    {
        TestDatabase db("sqlite");
        set_registry_value("base_type", "sqlite");
        sqlite_file_name = db.databaseName();
        set_registry_value("sqlite_base_name", "wp." + db.databaseName());
        // No wizard is expected. Should one open, the driver leaves it through btnExit, so the
        // test fails on the checks below instead of hanging.
        ModalDriver closer([](QWidget *wizard) { click_in(wizard, "btnExit"); });
        QVERIFY(FM_CONNECT->connectForm());
        QCOMPARE(closer.seen, QString());
        QCOMPARE(base_type, QString("sqlite"));
        QVERIFY(DM_BASE->dbConnect().isOpen());
        QVERIFY(DM_BASE->dbLogs().isOpen());
        QVERIFY(QFile::exists(db.journalPath()));
        QCOMPARE(get_registry_value("base_type", ""), QString("sqlite"));
    }

    void firstStartOpensTheWizard()
    {
        TestDatabase module("sqlite");
        {
            // The inner block destroys the QSettings object, which writes the file to disk before
            // connectForm() looks for it.
            QSettings file(InstallationFile::path(program_dir), QSettings::IniFormat);
            file.setValue("defaults/base_user_pass", "from-installation");
        }
        wizard_state seen;
        // The state is copied before the click on btnExit, while the wizard is still open; the
        // checks run after connectForm() has returned.
        ModalDriver closer([&seen](QWidget *wizard) {
            seen = {FM_CONNECT->pages->currentIndex(), base_type, FM_CONNECT->PanelMySQL->isVisibleTo(wizard),
                    FM_CONNECT->password->text()};
            click_in(wizard, "btnExit");
        });
        QVERIFY(!FM_CONNECT->connectForm());
        QCOMPARE(closer.seen, QString("FM_CONNECT"));
        QCOMPARE(seen.page, 0);
        QCOMPARE(seen.base_type, QString("mysql"));
        // The expected value depends on the machine: with a MySQL server installed the panel must
        // be hidden, without one it must be shown.
        QCOMPARE(seen.mysql_panel, !mysql_server_installed());
        QCOMPARE(seen.password, QString("from-installation"));
        QCOMPARE(FM_CONNECT->db->text(), QString("kumbrex"));
        QCOMPARE(FM_CONNECT->server->text(), QString("127.0.0.1"));
        QCOMPARE(FM_CONNECT->edtPort->text(), QString("3306"));
        QCOMPARE(FM_CONNECT->user->text(), QString("root"));
        QVERIFY(!DM_BASE->dbConnect().isOpen());
    }

    void wizardSteps()
    {
        TestDatabase module("sqlite");
        // Shown with show() and not through connectForm(), so no modal loop blocks the test and it
        // can click the buttons directly.
        FM_CONNECT->show();
        QCOMPARE(FM_CONNECT->pages->currentIndex(), 0);
        QVERIFY(!FM_CONNECT->PanelSetting->isVisibleTo(FM_CONNECT));
        FM_CONNECT->pnl_next->click();
        QCOMPARE(FM_CONNECT->pages->currentIndex(), 1);
        QVERIFY(FM_CONNECT->step_2->isChecked());
        FM_CONNECT->ButtonSet->click();
        QVERIFY(FM_CONNECT->PanelSetting->isVisibleTo(FM_CONNECT));
        FM_CONNECT->ButtonSet->click();
        QVERIFY(!FM_CONNECT->PanelSetting->isVisibleTo(FM_CONNECT));
        FM_CONNECT->step_1->click();
        QCOMPARE(FM_CONNECT->pages->currentIndex(), 0);

        // No installer beside the program.
        TPromptSeam seam;
        FM_CONNECT->ButtonMySQL->click();
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QString("Не удалось выполнить установку!"));

        // A failed attempt shows the connection fields; an empty database name becomes "kumbrex".
        base_type = "mysql";
        // Port 1 makes the attempt fail, as no database server is expected there.
        // step_barChange(1) then moves to the second page, where pnl_next connects instead of
        // turning the page.
        FM_CONNECT->server->setText("127.0.0.1");
        FM_CONNECT->edtPort->setText("1");
        FM_CONNECT->db->clear();
        FM_CONNECT->step_barChange(1);
        FM_CONNECT->pnl_next->click();
        QVERIFY(FM_CONNECT->isVisible());
        QCOMPARE(FM_CONNECT->db->text(), QString("kumbrex"));
        QVERIFY(show_connect_settings);
        QVERIFY(FM_CONNECT->PanelSetting->isVisibleTo(FM_CONNECT));
        // last() is needed because the installer message is still the first entry of the same
        // seam.
        QVERIFY(seam.shown.last().text.startsWith("Ошибка при подключении к БД: "));
        FM_CONNECT->btnExit->click();
        QVERIFY(!FM_CONNECT->isVisible());
        QCOMPARE(FM_CONNECT->result(), int(QDialog::Rejected));
    }

    void serverKinds_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("mysql") << "mysql";
        QTest::newRow("mariaDB connects as mysql") << "mariaDB";
    }

    void serverKinds()
    {
        QFETCH(QString, stored);
        TEST_DATABASE(db, "mysql");
        QVERIFY2(db.createDatabase(), qPrintable(db.lastError()));
        QVERIFY2(db.connect(), qPrintable(db.lastError()));
        // The account id goes into the database and the connection is closed again, so the 12
        // checked below can only come from connectForm() reading it back over its own connection.
        DM_BASE->set_option("account_id", "12", db.db());
        DM_BASE->disconnectDB();
        store_server(db, stored);
        QVERIFY(FM_CONNECT->connectForm());
        // Both rows must end as "mysql", in the global and in the registry, so a stored "mariaDB"
        // is replaced.
        QCOMPARE(base_type, QString("mysql"));
        QCOMPARE(get_registry_value("base_type", ""), QString("mysql"));
        QCOMPARE(base_account_id, 12);
        QCOMPARE(DM_BASE->dbConnect().databaseName(), db.databaseName());
        QVERIFY(DM_BASE->dbLogs().isOpen());
        QVERIFY(!show_connect_settings);
    }

    void wizardConnectsAndStoresTheFields()
    {
        TEST_DATABASE(db, "mysql");
        QVERIFY2(db.createDatabase(), qPrintable(db.lastError()));
        // Runs inside connectForm(), while the wizard is open; db outlives that call, so capturing
        // it by reference is enough.
        ModalDriver closer([&db](QWidget *wizard) {
            FM_CONNECT->db->setText(db.databaseName());
            FM_CONNECT->server->setText(db.server().host);
            FM_CONNECT->edtPort->setText(db.server().port);
            FM_CONNECT->user->setText(db.server().user);
            FM_CONNECT->password->setText(db.server().password);
            FM_CONNECT->pnl_next->click();   // page 1 to page 2
            FM_CONNECT->pnl_next->click();   // connects
            // The wizard stays open after a failed attempt. Leaving it lets connectForm() return
            // false, and the test fails instead of waiting forever.
            if (wizard->isVisible())
                click_in(wizard, "btnExit");
        });
        QVERIFY(FM_CONNECT->connectForm());
        QCOMPARE(closer.seen, QString("FM_CONNECT"));
        QCOMPARE(get_registry_value("base_name", ""), db.databaseName());
        QCOMPARE(get_registry_value("server_port", ""), db.server().port);
        QCOMPARE(get_registry_value("base_user_pass", ""), db.server().password);
        QCOMPARE(get_registry_value("base_type", ""), QString("mysql"));
        // Unlike serverKinds, this test stores no account_id, so the 0 set by init() must remain.
        QCOMPARE(base_account_id, 0);
    }
};

KUMBREX_TEST_MAIN(TestConnect)
#include "tst_connect.moc"
