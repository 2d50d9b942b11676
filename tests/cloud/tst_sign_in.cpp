/*
 * Checks how a workstation signs in to a test back office through DM_HTTP, and what a sign-in
 * leaves in the globals, the stored settings, the main window's labels and the local database. A
 * sign-in by password sends login_script and then check_script, whose semicolon-separated answer
 * carries the workplace's identity and switches. Faults set on the back office replace, delay or
 * fail one script, which opens the way to the refusals and to the offline sign-in. DM_HTTP and the
 * globals outlive a test, so init() resets those it names, and a test that needs an earlier
 * sign-in makes its own.
 */
#include "BackofficeTest.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/point/ExtensionUnit.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "MainWindowParts.h"
#include "core/base/kumbrexLogs.h"
#include "platform/RegistryStore.h"

#include <QApplication>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtTest>

namespace {

// The two paths serve as fault targets and as filters over the recorded requests. A check without
// a login request is how a test recognises a sign-in made by cookies alone.
const QString check_script = QStringLiteral("/front/php_local/answerToCheckConnection.php");
const QString login_script = QStringLiteral("/login_ajax.php");
// The sign-in time-out of the offline cases, and a delay fault just above it.
constexpr int offline_time_out = 400;
// 400 + 100 gives "500", as text because a fault takes its value as a string. The delay has to
// stay above the time-out, or the row "sign-in times out" would get its answer in time.
const QString late_delay = QString::number(offline_time_out + 100);

// A check answer of the demo workplace with some fields replaced (field number -> text), cut to count fields.
QString check_answer(const QMap<int, QString> &replaced, int count = 30)
{
    // Thirty fields, counted from 0. The tests lean on 0 for the success word, 1 for the point, 2
    // for the workplace, 6 for the cash id, 10 for the account, 11 for the server version, 17 for
    // the online fiscal switch and 20 for the text that ends up in smartpay_token. The names carry
    // quotes because the sign-in is expected to drop them: Кафе "Демо" has to reach point_name as
    // Кафе Демо.
    QStringList fields = {"ConnectionSuccessfull", "101", "1001", "2026-01-01 10:00:00", "Кафе \"Демо\"", "Касса 1",
                          "7", "3", "2", "0", "15", "3.14.2", "ТОО \"Демо Общепит\"", "", "", "", "",
                          "0", "0", "0", "", "0", "1", "1", "0", "1", "1", "1", "1", "0"};
    // A key has to lie within 0 to 29, since the list is indexed and does not grow. Replacing
    // comes before the cut, so a count of 29 loses just the last field and keeps the replaced
    // ones.
    for (auto it = replaced.begin(); it != replaced.end(); ++it)
        fields[it.key()] = it.value();
    return fields.mid(0, count).join(';');
}

// The full check writes the module options to this table and the light one leaves them alone,
// which is how the tests tell the two apart.
QString option(TestDatabase &db, const QString &name)
{
    return db.scalar("SELECT key_value FROM c_base WHERE key_name=?", {name}).toString();
}

// The back office's version is left for the launcher, under its own key.
QString launcher_server_version()
{
    // The result of read() is ignored, so a missing value comes back as an empty string.
    // checkAnswers() relies on that for the answers whose version must not be written.
    QString value;
    RegistryStore::read(RegistryStore::Key::Launcher, "server_version", &value);
    return value;
}

}

// Qt Test runs init() before each test slot and also before each row of a _data slot, so rows do
// not inherit ids, names or a shortened time-out from one another.
class TestSignIn : public TBackofficeTest
{
    Q_OBJECT
private:
    // Signs in with the demo login and password. The answer starts empty in each call and is
    // copied to response after success and failure alike, so text the caller had there is lost.
    // With a null response it is dropped.
    bool signIn(TestDatabase &db, bool checkSave = true, QString *response = nullptr)
    {
        QString answer;
        const bool ok = DM_HTTP->tryLogin(db.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(),
                                          checkSave, answer, false);
        if (response)
            *response = answer;
        return ok;
    }

private slots:
    void init()
    {
        QVERIFY(backoffice.resetSignedOut());
        for (const char *name : {"workplace", "server_version", "sqlite_base_name"})
            delete_registry_value(name);
        // offlineSignIn() cuts this to 400 on the shared module, so the long time-out has to be
        // put back for whichever test follows.
        DM_HTTP->sign_in_time_out = 10000;
        // Zeroed ids and cleared names give the later comparisons their meaning: a 101 or 1001
        // then has to come from the sign-in under test.
        point_id = workplace_id = account_id = workplace_cash_id = 0;
        point_name.clear();
        workplace_name.clear();
        server_version = "0";
    }

    void signInChecksAndSignOut_data() { TestDatabase::addKinds(); }

    // Follows one session through a full check, a light check and the sign-out, on each kind of
    // database. The steps depend on their order: the light check uses the session the sign-in
    // opened, and the last check has to fail because cloud_logout() ended it.
    void signInChecksAndSignOut()
    {
        TEST_DATABASE_OPEN(db);
        QString response = "unchanged";
        QVERIFY(signIn(db, true, &response));
        QCOMPARE(response, QString());

        const auto logins = backoffice.requests(login_script);
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins.first().fieldNames(), (QStringList{"login", "password", "chk"}));
        QCOMPARE(logins.first().field("chk"), QString("1"));
        QCOMPARE(get_registry_value("saveLogin", ""), QString("1"));
        QCOMPARE(get_registry_value("login", ""), TestBackoffice::demoLogin());
        QCOMPARE(get_registry_value("pass", ""), TestBackoffice::demoPassword());

        // The full check: identity, options, labels, cookies, the offline store.
        QCOMPARE(point_id, 101);
        QCOMPARE(workplace_id, 1001);
        QCOMPARE(account_id, 15);
        QCOMPARE(workplace_cash_id, 7);
        QCOMPARE(point_name, QString("Кафе Демо"));
        QCOMPARE(workplace_name, QString("Касса 1"));
        QCOMPARE(account_name, QString("ТОО Демо Общепит"));
        QCOMPARE(launcher_server_version(), QString("3.14.2"));
        QCOMPARE(get_registry_value("workplace", ""), QString("1001"));
        QCOMPARE(option(db, "account_id"), QString("15"));
        QCOMPARE(option(db, "idap"), QString("101"));
        QCOMPARE(option(db, "m_usediscount"), QString("1"));
        QCOMPARE(option(db, "m_useegais"), QString("0"));
        QVERIFY(main_part<QLabel>("lbl_ap_wp_cap1")->isVisibleTo(FM_MAIN));
        QCOMPARE(main_part<QLabel>("lbl_ap_wp1")->text(), QString("Кафе Демо\n"));
        QCOMPARE(main_part<QLabel>("lbl_ap_wp2")->text(), QString("Касса 1"));
        QCOMPARE(get_registry_value("cookie_count", ""), QString("1"));
        QVERIFY(get_registry_value("cookie_0", "").startsWith("PHPSESSID="));
        const QString hash = db.scalar("SELECT password FROM t_workplace WHERE workplaceid=1001").toString();
        // The hash has to be there first, since an empty string contains no password either and
        // would pass the next line.
        QVERIFY(!hash.isEmpty());
        QVERIFY(!hash.contains(TestBackoffice::demoPassword()));

        // The light check writes no cookies, no module options and no labels.
        set_registry_value("cookie_count", "0");
        // A full check would write 1 over this 7, store a cookie count of 1 again and put the
        // point's name over "light", so each planted value that survives rules one of those writes
        // out. workplace_id is zeroed for the opposite reason: the light check still has to
        // publish it.
        QVERIFY(db.exec("UPDATE c_base SET key_value='7' WHERE key_name='m_usediscount'"));
        main_part<QLabel>("lbl_ap_wp1")->setText("light");
        workplace_id = 0;
        QVERIFY(DM_HTTP->checkConnection(db.db(), true));
        QCOMPARE(workplace_id, 1001);
        QCOMPARE(get_registry_value("cookie_count", ""), QString("0"));
        QCOMPARE(option(db, "m_usediscount"), QString("7"));
        QCOMPARE(main_part<QLabel>("lbl_ap_wp1")->text(), QString("light"));

        // The sign-out ends the session: the next check fails and says so on the main window.
        QVERIFY(cloud_logout());
        // This is a light check again. It leaves the labels alone when it succeeds, but a failed
        // one has to replace both texts and hide the caption.
        QVERIFY(!DM_HTTP->checkConnection(db.db(), true));
        QVERIFY(!main_part<QLabel>("lbl_ap_wp_cap1")->isVisibleTo(FM_MAIN));
        QCOMPARE(main_part<QLabel>("lbl_ap_wp1")->text(), QString("ОШИБКА АВТОРИЗАЦИИ!"));
        QCOMPARE(main_part<QLabel>("lbl_ap_wp2")->text(), QString("ПРОВЕРЬТЕ ИНТЕРНЕТ!"));
    }

    // Other credentials are planted first, so that leaving them alone can be told from clearing or
    // overwriting them. A sign-in that is not to be remembered sets saveLogin to 0 and touches
    // neither login nor pass.
    void notRememberedSignInKeepsTheStoredLogin()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        set_registry_value("login", "old.login");
        set_registry_value("pass", "old-pass");
        QVERIFY(signIn(db, false));
        QCOMPARE(get_registry_value("saveLogin", ""), QString("0"));
        QCOMPARE(get_registry_value("login", ""), QString("old.login"));
        QCOMPARE(get_registry_value("pass", ""), QString("old-pass"));
        QCOMPARE(backoffice.requests(login_script).first().field("chk"), QString("0"));
    }

    // Calls tryLogin() directly, as signIn() sends the right password. The refusal comes back as
    // JSON from which the caller picks the message, and saveLogin stays unset although checkSave
    // is true.
    void wrongPasswordKeepsTheServiceAnswer()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        QString response;
        QVERIFY(!DM_HTTP->tryLogin(db.db(), TestBackoffice::demoLogin(), "wrong", true, response, false));
        QCOMPARE(get_json_value(response, "message"), QString("Неверный логин или пароль!"));
        QVERIFY(TScreenLog::instance().lines().last().endsWith("Авторизация провалилась! Аккаунт: "
                                                               + TestBackoffice::demoLogin()));
        QCOMPARE(get_registry_value("saveLogin", ""), QString());
    }

    void storedCookiesSignInAnotherRun()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        QVERIFY(signIn(db));
        const QString stored = get_registry_value("cookie_0", "");

        // A new module has an empty store: only the stored cookies can sign it in.
        delete DM_HTTP;
        // The global has to point to a live module again before anything else runs, since the
        // later tests use it too.
        DM_HTTP = new TDM_HTTP();
        QVERIFY(backoffice.clearRequests());
        QVERIFY(DM_HTTP->tryLoginUseCookies(db.db(), false));
        const auto checks = backoffice.requests(check_script);
        QCOMPARE(checks.size(), 1);
        // What is stored is a cookie with its attributes, what is sent is just name and value:
        // "PHPSESSID=x; path=/" against "PHPSESSID=x". The added semicolon makes the value match
        // to its very end, and an empty cookie in the request fails the test.
        QVERIFY(stored.startsWith(checks.first().cookie + ";"));
        QVERIFY(backoffice.requests(login_script).isEmpty());

        // The same module has just passed a check with this cookie, so the refusal below shows
        // that tryLoginUseCookies() depends on the stored cookies and not on what the module did
        // before.
        clear_stored_cookies();
        QCOMPARE(get_registry_value("cookie_0", "none"), QString("none"));
        QVERIFY(!DM_HTTP->tryLoginUseCookies(db.db(), false));
    }

    // Plants four cookies under a count of 3, so cookie_3 lies beyond the count. The sign-in
    // stores one cookie and has to remove that stray one as well, not just those the old count
    // covers.
    void fewerCookiesDropTheStoredRest()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        set_registry_value("cookie_count", "3");
        for (const char *name : {"cookie_0", "cookie_1", "cookie_2", "cookie_3"})
            set_registry_value(name, "old=" + QString(name) + "; path=/");
        QVERIFY(signIn(db));
        QCOMPARE(get_registry_value("cookie_count", ""), QString("1"));
        QVERIFY(get_registry_value("cookie_0", "").startsWith("PHPSESSID="));
        for (const char *name : {"cookie_1", "cookie_2", "cookie_3"}) {
            QString stored;
            // Asks the store whether the value exists at all; get_registry_value() with an empty
            // default could not tell a removed value from an empty one.
            QVERIFY2(!RegistryStore::read(RegistryStore::Key::Main, name, &stored), name);
        }
    }

    // With neither cookies nor a login stored, auth() has to give up before it sends a login
    // request with empty fields.
    void authWithNothingStoredFails()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        QVERIFY(!DM_HTTP->auth(db.db()));
        QVERIFY(backoffice.requests(login_script).isEmpty());
    }

    // No cookies are stored here, so auth() has to move on to the stored login and send it exactly
    // once. workplace_id was 0 after init(), so 1001 shows that the identity was published as
    // well.
    void authFallsBackToTheStoredLogin()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        set_registry_value("saveLogin", "1");
        QVERIFY(DM_HTTP->auth(db.db()));
        QCOMPARE(backoffice.requests(login_script).size(), 1);
        QCOMPARE(workplace_id, 1001);
    }

    // An empty version means the launcher's key still reads as empty after the check. Refused
    // answers expect that too, because a version may be passed on only from an accepted one.
    void checkAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("webkassa");
        QTest::addColumn<QString>("version");

        QTest::newRow("demo answer") << check_answer({}) << true << false << "3.14.2";
        QTest::newRow("online fiscal on") << check_answer({{17, "1"}}) << true << true << "3.14.2";
        QTest::newRow("field 17 empty turns it off") << check_answer({{17, ""}}) << true << false << "3.14.2";
        QTest::newRow("version 0 is not written") << check_answer({{11, "0"}}) << true << false << "";
        // The 29 remaining fields are the good demo ones, so the count alone gets this answer
        // refused.
        QTest::newRow("fewer than thirty fields") << check_answer({}, 29) << false << false << "";
        QTest::newRow("workplace id not a number") << check_answer({{2, "x1"}}) << false << false << "";
        QTest::newRow("account id empty") << check_answer({{10, ""}}) << false << false << "";
        QTest::newRow("not a success") << check_answer({{0, "ConnectionFailed"}}) << false << false << "";
        QTest::newRow("unparsable") << "<b>Fatal error</b>" << false << false << "";
    }

    void checkAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        QFETCH(bool, webkassa);
        QFETCH(QString, version);
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        // Starting from on, an expected false has to come from field 17 being "0" or empty, not
        // from a switch that was never touched.
        set_webkassa_plugin(true);
        QVERIFY(backoffice.setFault(check_script, "answer", answer));
        QCOMPARE(DM_HTTP->checkConnection(db.db(), false), accepted);
        if (accepted)
            QCOMPARE(webkassa_plg, webkassa);
        else
            QCOMPARE(main_part<QLabel>("lbl_ap_wp1")->text(), QString("ОШИБКА АВТОРИЗАЦИИ!"));
        QCOMPARE(launcher_server_version(), version);
        set_webkassa_plugin(false);
    }

    void offlineSignIn_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("response");

        const QString demo = TestBackoffice::demoPassword();
        const QString noInternet = "Для первого запуска программы необходимо подключение к интернету!";
        // The service would accept, but its answer takes 500 against a time-out of 400, so the
        // offline store decides.
        QTest::newRow("sign-in times out") << login_script << "delay" << late_delay << demo << true << "";
        QTest::newRow("internet check fails") << "/front/php_local/inet_status.php" << "status" << "500" << demo << true
                                              << "";
        // The store knows the workplace and just the password is wrong, yet the caller gets the
        // text about the internet, as no service was there to judge the password.
        QTest::newRow("offline wrong password") << "/front/php_local/inet_status.php" << "status" << "500" << "bad"
                                                << false << noInternet;
        QTest::newRow("check fails after the sign-in") << check_script << "status" << "500" << demo << true << "";
        // In this row and the next the service did answer, so its text is a refusal and is handed
        // back unchanged. The offline store would accept the demo password, so false shows that
        // the fallback does not go by words found in an answer.
        QTest::newRow("answer no_internet is refused") << login_script << "answer" << "no_internet" << demo << false
                                                       << "no_internet";
        QTest::newRow("words of a time-out in an answer are refused") << login_script << "answer" << "Read timed out"
                                                                      << demo << false << "Read timed out";
    }

    // The first sign-in has to run before the short time-out and the fault are set, because it
    // fills the offline store. workplace_id is zeroed in between, so that 1001 has to be published
    // anew by the second one.
    void offlineSignIn()
    {
        QFETCH(QString, script);
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, password);
        QFETCH(bool, signedIn);
        QFETCH(QString, response);
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        QVERIFY(signIn(db));   // the offline store learns the workplace
        workplace_id = 0;
        DM_HTTP->sign_in_time_out = offline_time_out;
        QVERIFY(backoffice.setFault(script, kind, value));
        // Passed straight to tryLogin(), so an expected empty response proves that the call
        // cleared this text.
        QString answer = "unchanged";
        QCOMPARE(DM_HTTP->tryLogin(db.db(), TestBackoffice::demoLogin(), password, true, answer, false), signedIn);
        QCOMPARE(answer, response);
        if (signedIn)
            QCOMPARE(workplace_id, 1001);
    }

    // Uses the same fault as the row "check fails after the sign-in", but without an earlier
    // sign-in. The login script still accepts the password, yet no workplace can be found for it,
    // so the result has to be a failure that asks for the internet.
    void acceptedButNoWorkplaceKnown()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        QVERIFY(backoffice.setFault(check_script, "status", "500"));
        QString response;
        QVERIFY(!signIn(db, true, &response));
        QVERIFY2(response.contains("подключение к интернету"), qPrintable(response));
    }

    void fullCheckOnAWorkerPublishesOnTheMainThread()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        QVERIFY(signIn(db));
        point_id = 0;
        main_part<QLabel>("lbl_ap_wp2")->clear();
        const QString file = db.sqlitePath();
        bool checked = false;
        QThread *worker = QThread::create([&checked, file] {
            // A Qt database connection may be used only in the thread that created it, so the
            // worker opens its own on the same file under its own name.
            QSqlDatabase own = QSqlDatabase::addDatabase("QSQLITE", "worker_check");
            own.setDatabaseName(file);
            own.open();
            checked = DM_HTTP->checkConnection(own, false);
            own.close();
            // The handle is emptied before removeDatabase(), because Qt warns that a connection is
            // still in use while a QSqlDatabase refers to it.
            own = QSqlDatabase();
            QSqlDatabase::removeDatabase("worker_check");
        });
        // Set up before start(), or a quick worker could finish unseen. The spy's wait() also
        // keeps the main thread's event loop running, so calls queued there by the worker get
        // through; QThread::wait() would block them.
        QSignalSpy finished(worker, &QThread::finished);
        worker->start();
        QVERIFY(finished.wait(20000));
        delete worker;
        QVERIFY(checked);
        QCOMPARE(point_id, 101);
        QCOMPARE(main_part<QLabel>("lbl_ap_wp2")->text(), QString("Касса 1"));
    }

    // With an empty table the identity fields go out alone, without item_count. Two rows then give
    // item_count 2 and one JSON object each, numbered from 0 as interface0 and interface1.
    void usageStatistics()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        QVERIFY(signIn(db));
        QVERIFY(db.exec("CREATE TABLE p_interface_statistic (interface int, interface_name varchar(255),"
                        " lastaction datetime)"));
        const QString script = "/front/php_local/statistic.php";
        const QStringList identity = {"acid", "apid", "apname", "wpid", "wpname", "base_type", "front_version",
                                      "version_date"};

        send_usage_statistics(db.db());
        auto sent = backoffice.requests(script);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().fieldNames(), identity);
        QCOMPARE(sent.first().field("apname"), QString("Кафе Демо"));
        QCOMPARE(sent.first().field("front_version"), front_version_text);

        QVERIFY(db.exec("INSERT INTO p_interface_statistic VALUES (2, 'Официант \"Зал\"', '2026-03-05 09:07:03'),"
                        " (5, 'Касса', '2026-03-05 10:00:00')"));
        QVERIFY(backoffice.clearRequests());
        send_usage_statistics(db.db());
        sent = backoffice.requests(script);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().fieldNames(), identity + QStringList({"item_count", "interface0", "interface1"}));
        QCOMPARE(sent.first().field("item_count"), QString("2"));
        const QJsonObject first = QJsonDocument::fromJson(sent.first().field("interface0").toUtf8()).object();
        // The integer column has to travel as JSON text, since toString() gives an empty string
        // for a JSON number. The quotes in the name below have to survive both the JSON and the
        // form encoding.
        QCOMPARE(first.value("interface").toString(), QString("2"));
        QCOMPARE(first.value("interface_name").toString(), QString("Официант \"Зал\""));
        QCOMPARE(first.value("lastaction").toString(), QString("2026-03-05 09:07:03"));
    }

    // The emulator's plug-in switches reach the workstation at sign-in; the demo chain has them off.
    void pluginSwitches()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        QVERIFY(signIn(db));
        QVERIFY(!loyalty_plg && !sposterminal_plg && !senim_plg);
        QVERIFY(backoffice.control({"action=plugins", "workplace=1001", "loyalty=1", "terminal=1",
                                    "terminal_setting=spos-7", "service=1"}));
        QVERIFY(signIn(db));
        QVERIFY(loyalty_plg && sposterminal_plg && senim_plg);
        QCOMPARE(smartpay_token, QString("spos-7"));
        // A call that names no switches turns them off in the emulator, and the next sign-in has
        // to clear the flags rather than keep the old ones.
        QVERIFY(backoffice.control({"action=plugins", "workplace=1001"}));
        QVERIFY(signIn(db));
        QVERIFY(!loyalty_plg && !sposterminal_plg && !senim_plg);
    }

    // Takes the password, the session cookie and a token through a full check, a light check and
    // auth(), then searches the screen log and the files for each of them. The token enters
    // through field 20 of a prepared answer.
    void noSecretInAnyLog()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY(db.open());
        const QString token = "spos-token-5d41402abc4b2a76";
        QVERIFY(backoffice.setFault(check_script, "answer", check_answer({{19, "1"}, {20, token}}), 1));
        QVERIFY(signIn(db));
        QCOMPARE(smartpay_token, token);
        QVERIFY(DM_HTTP->checkConnection(db.db(), true));
        QVERIFY(DM_HTTP->auth(db.db()));
        write_local_log("sign-in done");

        const QList<QNetworkCookie> cookies = DM_HTTP->cookie_store().all();
        QCOMPARE(cookies.size(), 1);
        const QStringList secrets = {TestBackoffice::demoPassword(), QString::fromLatin1(cookies.first().value()), token};
        const QString screen = TScreenLog::instance().lines().join('\n');
        // Proves that the request was logged with its answer masked; without this a log that
        // recorded nothing would pass the search.
        QVERIFY(screen.contains("Ответ... " + backoffice.url() + check_script + "   [ответ скрыт"));
        QStringList texts = {screen};
        QStringList names = {"screen log"};
        // Every file of this test's own folders: settings, local log, error log, databases and journal.
        QDirIterator files(QFileInfo(qEnvironmentVariable("HOME")).path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // The settings are searched too, although the sign-in stores the password and the cookie
        // there, so plain text in them also fails the test. texts and names grow together, which
        // lets one index name the file at fault; a file that cannot be opened is in neither.
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly)) {
                texts.append(QString::fromUtf8(file.readAll()));
                names.append(file.fileName());
            }
        }
        // The screen log is the first entry, so a second one means that at least one file was read
        // and the search did not run over a wrong or empty folder.
        QVERIFY(names.size() > 1);
        for (int i = 0; i < texts.size(); ++i) {
            for (const QString &secret : secrets)
                QVERIFY2(!texts[i].contains(secret), qPrintable(names[i] + " holds a secret"));
        }
    }
};

KUMBREX_TEST_MAIN(TestSignIn)
#include "tst_sign_in.moc"
