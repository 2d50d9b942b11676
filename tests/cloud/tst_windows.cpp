/*
 * Works the login, support and splash windows through clicks and key presses, and checks what they
 * show, how they close and which requests reach the test back office. Other tests call
 * cloud_sign_in(), which tries what is stored and may then open the login window, depending on its
 * bool argument. A modal window holds up the click or call that opened it, so a ModalDriver is set
 * up beforehand to act inside it. Prompts are collected in a TPromptSeam, where the tests count
 * and read them.
 */
#include "ModalDriver.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/U_FM_LOGO.h"
#include "core/mainwin/U_FM_SUPPORT_MAIN.h"
#include "core/mainwin/U_LOGIN.h"
#include "core/base/SessionState.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

const QString inet_script = QStringLiteral("/front/php_local/inet_status.php");
const QString login_script = QStringLiteral("/login_ajax.php");

// Finds the button by its object name. On a missing one QVERIFY2 leaves this helper before the
// null pointer is used, but the calling test goes on with its next line.
void click(QWidget *window, const char *button)
{
    QPushButton *found = window->findChild<QPushButton *>(button);
    QVERIFY2(found, button);
    QTest::mouseClick(found, Qt::LeftButton);
}

void fill(TFM_LOGIN &form, const QString &workplace, const QString &account, const QString &password)
{
    form.edtLoginTrade->setText(workplace);
    form.edtLoginAccount->setText(account);
    form.edtPathwordTrade->setText(password);
}

// Reduces the requests to their paths, in the order received, so that a sequence can be compared
// in one step.
QStringList paths(const QList<TestBackoffice::Request> &requests)
{
    QStringList list;
    for (const auto &request : requests)
        list.append(request.path);
    return list;
}

}

// The back office and the database are opened once and shared by the tests; init() brings the back
// office to the signed-out state before each of them.
class TestWindows : public QObject
{
    Q_OBJECT
private:
    TestBackoffice backoffice;
    std::unique_ptr<TestDatabase> database;

private slots:
    void initTestCase()
    {
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        database = std::make_unique<TestDatabase>("sqlite");
        QVERIFY2(database->open(), qPrintable(database->lastError()));
    }

    void cleanupTestCase()
    {
        database.reset();
        backoffice.close();
    }

    void init()
    {
        QVERIFY(backoffice.resetSignedOut());
    }

    void emptyFieldsAreRefusedWithoutARequest_data()
    {
        QTest::addColumn<QString>("workplace");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::newRow("no workplace login") << "" << "demo" << "demo1234";
        // Three spaces have to count as an empty login.
        QTest::newRow("blank account login") << "kassa1" << "   " << "demo1234";
        QTest::newRow("no password") << "kassa1" << "demo" << "";
    }

    void emptyFieldsAreRefusedWithoutARequest()
    {
        QFETCH(QString, workplace);
        QFETCH(QString, account);
        QFETCH(QString, password);
        TPromptSeam seam;
        TFM_LOGIN form;
        form.show();
        fill(form, workplace, account, password);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown.first().text, QString("Неверно введены логины или пароль!"));
        QVERIFY(backoffice.requests().isEmpty());
        QVERIFY(form.isVisible());
    }

    // After a refusal the window has to stay open with its button enabled again, so that the user
    // can correct the password and retry.
    void wrongPasswordShowsTheServiceMessage()
    {
        TPromptSeam seam;
        TFM_LOGIN form;
        form.show();
        fill(form, "kassa1", "demo", "wrong");
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown.first().text, QString("Неверный логин или пароль!"));
        QVERIFY(form.isVisible());
        QVERIFY(form.Button1->isEnabled());
    }

    // The spaces around kassa1 are typed on purpose: the login built from the fields still has to
    // equal the demo login.
    void enterOnTheButtonSignsInWithWhatWasTyped()
    {
        // A stored session of someone else is not used by the window.
        set_registry_value("cookie_count", "1");
        set_registry_value("cookie_0", "PHPSESSID=stale; path=/");
        TPromptSeam seam;
        TFM_LOGIN form;
        form.show();
        fill(form, " kassa1 ", "demo", TestBackoffice::demoPassword());
        form.chkRememberAccount->setChecked(true);
        // Enter in a field does not sign in; Enter on "Вход" does.
        QTest::keyClick(form.edtPathwordTrade, Qt::Key_Return);
        QVERIFY(form.isVisible());
        QVERIFY(backoffice.requests().isEmpty());
        form.Button1->setFocus();
        QTest::keyClick(form.Button1, Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(seam.shown.isEmpty());
        QCOMPARE(form.edtLogin->text(), TestBackoffice::demoLogin());
        const auto requests = backoffice.requests();
        // The internet check has to come before the login. Just the first two paths are compared,
        // as more requests may follow a successful sign-in.
        QCOMPARE(paths(requests).mid(0, 2), (QStringList{inet_script, login_script}));
        QCOMPARE(requests[1].field("login"), TestBackoffice::demoLogin());
        // An empty cookie here means that the stale session planted above was not sent along.
        QCOMPARE(requests[1].cookie, QString());
        QCOMPARE(get_registry_value("saveLogin", ""), QString("1"));
    }

    void exitCloses()
    {
        TFM_LOGIN form;
        form.show();
        QTest::mouseClick(form.button2, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // A new dialog already has Rejected as its result, so it is the closed window that shows
        // the click worked.
        QVERIFY(!form.isVisible());
        QVERIFY(backoffice.requests().isEmpty());
    }

    void supportWindowIsCreatedOnceAndKept()
    {
        // Nothing may have opened the support window earlier in this process, or its creation on
        // first use could not be observed.
        QVERIFY(!FM_SUPPORT_MAIN);
        TFM_LOGIN form;
        form.show();
        for (int pass = 0; pass < 2; ++pass) {
            // The driver has to exist before the click, which returns only once the modal window
            // is closed. Each pass gets a new one, so seen tells about that pass alone.
            ModalDriver driver([](QWidget *modal) {
                QCOMPARE(modal->windowTitle(), QString("Поддержка"));
                click(modal, "btnClose");
            });
            QTest::mouseClick(form.Button3, Qt::LeftButton);
            QCOMPARE(driver.seen, QString("FM_SUPPORT_MAIN"));
        }
        TFM_SUPPORT_MAIN *kept = FM_SUPPORT_MAIN;
        QVERIFY(kept);
        QVERIFY(kept->memoHelp->toPlainText().startsWith("Для обращение в техническую поддержку вам необходимо:\n"));
        QVERIFY(kept->memoHelp->isReadOnly());
        ModalDriver again([](QWidget *modal) { click(modal, "btnClose"); });
        show_support_window();
        // The direct call has to bring up the same object as the button did; a second window would
        // change the pointer.
        QCOMPARE(FM_SUPPORT_MAIN, kept);
    }

    void rememberedSignInShowsNoWindow()
    {
        set_registry_value("saveLogin", "1");
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        // No window is expected. Should one open, this driver closes it through button2 so that
        // the test does not hang, and seen then holds its name.
        ModalDriver unexpected([](QWidget *modal) { click(modal, "button2"); });
        QVERIFY(cloud_sign_in(database->db(), true));
        QCOMPARE(unexpected.seen, QString());

        // The next start signs in with the stored cookies alone.
        DM_HTTP->cookie_store().clear();
        // The module's own cookies were just cleared, so a sign-in without a login request has to
        // draw on the stored ones. The request list is emptied because the first sign-in may have
        // sent a login.
        QVERIFY(backoffice.clearRequests());
        QVERIFY(cloud_sign_in(database->db(), true));
        QCOMPARE(unexpected.seen, QString());
        QVERIFY(backoffice.requests(login_script).isEmpty());
    }

    // Tries the same wrong stored password twice: with false the failure stays silent, with true
    // it leads to a prompt and the window. One seam covers both calls, so the single prompt at the
    // end belongs to the second.
    void failedRememberedSignInShowsTheWindow()
    {
        set_registry_value("saveLogin", "1");
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", "wrong");
        TPromptSeam seam;
        QVERIFY(!cloud_sign_in(database->db(), false));
        QVERIFY(seam.shown.isEmpty());

        // Shown first, so that finding the splash hidden afterwards is the work of the sign-in.
        FM_LOGO->show();
        QVERIFY(FM_LOGO->isVisible());
        bool remembered = false;
        // The tick is read while the window is open and compared after it has closed; it has to
        // follow the stored saveLogin of 1.
        ModalDriver driver([&remembered](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QString("Авторизация"));
            remembered = modal->findChild<QCheckBox *>("chkRememberAccount")->isChecked();
            click(modal, "button2");
        });
        QVERIFY(!cloud_sign_in(database->db(), true));
        QCOMPARE(driver.seen, QString("FM_LOGIN"));
        QVERIFY(remembered);
        QVERIFY(!FM_LOGO->isVisible());
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown.first().text, QString("Неверный логин или пароль!"));
    }

    // With saveLogin at 0 the cookies left by the last session have to be dropped and the count
    // set to 0, before any request goes out. The defaults "gone" tell a removed value from a
    // stored one.
    void cookiesOfANotRememberedSessionGoAtTheStart()
    {
        set_registry_value("saveLogin", "0");
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("cookie_count", "2");
        set_registry_value("cookie_0", "PHPSESSID=a; path=/");
        set_registry_value("cookie_1", "other=b; path=/");
        QVERIFY(!cloud_sign_in(database->db(), false));
        QCOMPARE(get_registry_value("cookie_count", ""), QString("0"));
        QCOMPARE(get_registry_value("cookie_0", "gone"), QString("gone"));
        QCOMPARE(get_registry_value("cookie_1", "gone"), QString("gone"));
        QVERIFY(backoffice.requests().isEmpty());
    }

    void splashWindow()
    {
        TFM_LOGO splash;
        // The window is visible without a call to show(), so its constructor has to display it.
        QVERIFY(splash.isVisible());
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.size(), QSize(800, 600));
        QCOMPARE(splash.Label1->text(), QString("Привет =)"));
        splash.set_stage("Подключение к базе...");
        QCOMPARE(splash.Label1->text(), QString("Подключение к базе..."));
        QVERIFY(splash.Label1->font().styleStrategy() & QFont::NoAntialias);
    }
};

KUMBREX_TEST_MAIN(TestWindows)
#include "tst_windows.moc"
