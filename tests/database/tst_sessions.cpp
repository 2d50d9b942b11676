/*
 * Runs the shift lookup, the point and workplace identity, the offline sign-in and the session
 * heartbeats of DM_BASE against a test database. The data functions repeat their rows for each
 * database kind, and a test opens its own database before it calls DM_BASE. Input reaches the
 * tested methods largely through globals such as point_id, workplace_id and current_emp_id, which
 * init() puts back before each row. Results are then read from the return value, the tables, the
 * stored settings or the recorded message boxes.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "MainWindowParts.h"
#include "platform/PasswordHash.h"

#include <QApplication>
#include <QSqlQuery>
#include <QtTest>

#include <stdexcept>

namespace {

const QString noInternet = QStringLiteral("Для первого запуска программы необходимо подключение к интернету!");

// One row to insert into d_changes. The link is a QVariant so that a shift not yet uploaded can be
// bound as NULL, which a plain int could not express.
struct Shift
{
    // For closed, 0 is an open shift and 1 a closed one.
    int point, closed;
    QVariant idlink;
};

// The Unix time this many seconds ago, in the dialect of the kind; NULL for a negative count.
QString secondsAgo(const QString &kind, int seconds)
{
    // NULL stands for a heartbeat that never happened, which is a different case from a very old
    // one.
    if (seconds < 0)
        return "NULL";
    // The result is an SQL expression, not a value, so the database's own clock fixes the age. For
    // SQLite and 90 it is CAST(strftime('%s','now') AS integer)-90; the cast is there because
    // strftime returns text.
    return (kind == "sqlite" ? "CAST(strftime('%s','now') AS integer)-" : "UNIX_TIMESTAMP(now())-")
           + QString::number(seconds);
}

}

// Lets the list travel through the test table as a QVariant. It has to stand outside the unnamed
// namespace, because the macro specializes a Qt template.
Q_DECLARE_METATYPE(QList<Shift>)

class TestSessions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and again before every data row, so a point_id
    // or workplace_id changed by one row does not reach the next.
    void init()
    {
        // The shift rows rely on this number: shifts with point 5 are this point's own, those with
        // point 6 belong to another.
        point_id = 5;
        workplace_id = 34;
        current_emp_id = 0;
        current_interface = 0;
        abnormal_last_exit = false;
    }

    // Only the latest shift of this point counts; no shift counts as closed.
    void shifts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<Shift>>("shifts");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("idlink");
        QTest::addColumn<int>("status");
        for (const QString &kind : TestDatabase::kinds()) {
            // With no shift the id and the link are 0, yet the status is 1, the same as for a
            // closed shift.
            TestDatabase::newRow(kind, "no shift") << QList<Shift>{} << 0 << 0 << 1;
            TestDatabase::newRow(kind, "open, not uploaded") << QList<Shift>{{5, 0, QVariant()}} << 1 << 0 << 0;
            // The second insert gets id 2 and is the latest, so its link 71 and its closed state
            // win over the open shift with id 1.
            TestDatabase::newRow(kind, "latest closed, older open") << QList<Shift>{{5, 0, 70}, {5, 1, 71}} << 2 << 71 << 1;
            // The shift of point 6 has the higher id 2 and is open, but it is passed over: the
            // answer stays id 1, link 70, closed.
            TestDatabase::newRow(kind, "another point's shift") << QList<Shift>{{5, 1, 70}, {6, 0, QVariant()}} << 1 << 70 << 1;
            TestDatabase::newRow(kind, "only another point") << QList<Shift>{{6, 0, 3}} << 0 << 0 << 1;
        }
    }
    void shifts()
    {
        QFETCH(QList<Shift>, shifts);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.applySchema({"d_changes"}), qPrintable(database.lastError()));
        // The order of the list matters, since the automatic ids follow it and the expected ids
        // count on that.
        for (const Shift &shift : shifts)
            QVERIFY(database.exec("INSERT INTO d_changes (idautomated_point, closed, idlink) VALUES (?,?,?)",
                                  {shift.point, shift.closed, shift.idlink}));
        QTEST(DM_BASE->get_change_id(), "id");
        QTEST(DM_BASE->get_change_idlink(), "idlink");
        QTEST(DM_BASE->get_change_status(), "status");

        // Without the table the query itself fails. That has to surface as an exception, because a
        // returned 0 would read as "no shift".
        QVERIFY(database.exec("DROP TABLE d_changes"));
        QVERIFY_THROWS_EXCEPTION(std::exception, DM_BASE->get_change_id());
    }

    void identity_data() { TestDatabase::addKinds(); }
    void identity()
    {
        TEST_DATABASE_OPEN(database);
        // Records the message boxes in seam.shown, so the test can count them.
        TPromptSeam seam;
        // Called before anything is written here, this must leave the 5 from init() in place.
        DM_BASE->get_IDAP_WPID();
        QCOMPARE(point_id, 5);

        // Before the workplace table exists the login cannot be read: said in the message box.
        DM_BASE->write_IDAP_WPID(database.db(), 12, 34);
        // The failed login read costs one message but does not stop the write: the workplace 34
        // and the point 12 are both found stored below.
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(get_registry_value("workplace", QString()), QString("34"));
        DM_BASE->get_IDAP_WPID();
        QCOMPARE(point_id, 12);

        // Creates the workplace table and the row of workplace 34, so the next write finds a
        // login. The message count staying at 1 shows that it ran without a complaint.
        DM_BASE->save_offline_pass(database.db(), "kassa1.acme", "pw", 1, 2, 3, 0, QString());
        DM_BASE->write_IDAP_WPID(database.db(), 12, 34);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(get_registry_value("sqlite_base_name", QString()), QString("kassa1.acme"));
        // No row exists for workplace 99, so the login of the former workplace must not linger in
        // the setting.
        DM_BASE->write_IDAP_WPID(database.db(), 12, 99);
        QCOMPARE(get_registry_value("sqlite_base_name", "none"), QString("none"));   // stored empty
    }

    // The sign-in the server verified is kept as a salted hash and lets the workplace in offline.
    void offlineSignIn_data() { TestDatabase::addKinds(); }
    void offlineSignIn()
    {
        TEST_DATABASE_OPEN(database);
        // Removed first, so the 34 found after the save can only have been written by
        // save_offline_pass().
        delete_registry_value("workplace");
        DM_BASE->save_offline_pass(database.db(), "kassa1.acme", "Пароль-1", 11, 12, 13, 1, "terminal-token");
        QCOMPARE(get_registry_value("workplace", QString()), QString("34"));
        QSqlQuery row(database.db());
        QVERIFY(row.exec("SELECT login, password, cashid, bankid, typeinoutid, use_webkassa, smartpay_token "
                         "FROM t_workplace WHERE workplaceid=34"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QString("kassa1.acme"));
        const QString hash = row.value(1).toString();
        // Neither the password nor, further down, the terminal token may appear in its column as
        // typed. The password can only be verified, while the token has to be recoverable.
        QVERIFY(!hash.contains("Пароль-1"));
        QVERIFY(PasswordHash::verify("Пароль-1", hash));
        QCOMPARE(QList<int>({row.value(2).toInt(), row.value(3).toInt(), row.value(4).toInt(), row.value(5).toInt()}),
                 QList<int>({11, 12, 13, 1}));
        bool ok = false;
        QVERIFY(!row.value(6).toString().contains("terminal-token"));
        QCOMPARE(unprotect_stored_secret(row.value(6).toString(), &ok), QString("terminal-token"));
        // Ends the SELECT, which would otherwise stay active on the connection that the later
        // saves and reads use.
        row.finish();

        // The sign-in reports on the labels of the main window through the global FM_MAIN, so a
        // window has to exist while they are checked.
        TFM_MAIN window;
        FM_MAIN = &window;
        // A wrong password, an unknown login, an empty password, nothing at all and a login in
        // other letter case all get the same answer, so it does not tell which part was wrong.
        const struct
        {
            const char *login, *pass, *answer;
        } attempts[] = {
            {"kassa1.acme", "wrong", "Для первого запуска программы необходимо подключение к интернету!"},
            {"nobody", "Пароль-1", "Для первого запуска программы необходимо подключение к интернету!"},
            {"kassa1.acme", "", "Для первого запуска программы необходимо подключение к интернету!"},
            {"", "", "Для первого запуска программы необходимо подключение к интернету!"},
            {"KASSA1.ACME", "Пароль-1", "Для первого запуска программы необходимо подключение к интернету!"},
        };
        // Cleared so that the refused attempts can be seen to leave it at 0, and the accepted one
        // to set it to 34 from the matching row.
        workplace_id = 0;
        for (const auto &attempt : attempts)
            QCOMPARE(DM_BASE->offline_auth(QString::fromUtf8(attempt.login), QString::fromUtf8(attempt.pass)),
                     QString::fromUtf8(attempt.answer));
        QCOMPARE(workplace_id, 0);
        QCOMPARE(DM_BASE->offline_auth("kassa1.acme", "Пароль-1"), QString("ok"));
        QCOMPARE(workplace_id, 34);
        // The window is never shown, so isVisible() would be false for any label. isVisibleTo()
        // asks whether the label would appear if the window did.
        QVERIFY(!main_part<QLabel>("lbl_ap_wp_cap1", &window)->isVisibleTo(&window));
        QVERIFY(!main_part<QLabel>("lbl_ap_wp_cap2", &window)->isVisibleTo(&window));
        QCOMPARE(main_part<QLabel>("lbl_ap_wp1", &window)->text(), QString("ОШИБКА АВТОРИЗАЦИИ!"));
        QCOMPARE(main_part<QLabel>("lbl_ap_wp2", &window)->text(), QString("ПРОВЕРЬТЕ ИНТЕРНЕТ!"));
        // The window is a local object, so the global pointer must not outlive it. The sign-in
        // further down then runs without a main window.
        FM_MAIN = nullptr;

        // A check without fresh credentials updates the rest and keeps the stored sign-in.
        DM_BASE->save_offline_pass(database.db(), "", "", 21, 22, 23, 0, QString());
        QCOMPARE(database.scalar("SELECT password FROM t_workplace WHERE workplaceid=34").toString(), hash);
        QCOMPARE(database.scalar("SELECT cashid FROM t_workplace WHERE workplaceid=34").toInt(), 21);
        QCOMPARE(DM_BASE->offline_auth("kassa1.acme", "Пароль-1"), QString("ok"));
        // The second save changed the existing row, with cashid going from 11 to 21, instead of
        // adding another one.
        QCOMPARE(database.scalar("SELECT count(*) FROM t_workplace").toInt(), 1);
    }

    // The stored form is standard PBKDF2-HMAC-SHA256 (the published test vector), and every make() salts anew.
    void passwordHash()
    {
        // The stored text has four parts separated by $: the scheme, the iteration count, the salt
        // and the key, the last two in Base64. The key here is 32 bytes long, the size of one
        // SHA-256 result.
        const QByteArray salt("salt"), key = QByteArray::fromHex(
                                               "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        const QString vector = "pbkdf2-sha256$4096$" + salt.toBase64() + "$" + key.toBase64();
        QVERIFY(PasswordHash::verify("password", vector));
        QVERIFY(!PasswordHash::verify("passwore", vector));
        // A stored text that is not in this form matches nothing, not even the same text typed as
        // the password.
        QVERIFY(!PasswordHash::verify("password", "password"));
        QVERIFY(PasswordHash::make("pw") != PasswordHash::make("pw"));
    }

    // Where the table compares logins without regard to case, only the exact login is let in.
    void caseBlindLogin_data() { TestDatabase::addKinds(); }
    void caseBlindLogin()
    {
        TEST_DATABASE_OPEN(database);
        const bool sqlite = kind == "sqlite";
        // Both collations make 'Kassa1.Acme' equal to 'kassa1.acme' inside the database, so the
        // difference in case has to be noticed after the row is read.
        const QString collation = sqlite ? "COLLATE NOCASE" : "COLLATE utf8mb4_general_ci";
        const QString key = sqlite ? "integer PRIMARY KEY" : "int NOT NULL AUTO_INCREMENT PRIMARY KEY";
        // Created ahead of save_offline_pass(), so that the save works with this case-blind login
        // column.
        QVERIFY(database.exec("CREATE TABLE t_workplace (id " + key + ", workplaceid int NOT NULL "
                              "UNIQUE, login varchar(255) " + collation + " DEFAULT NULL, password varchar(255), "
                              "isonline int, lastaction int, cashid int, bankid int, smartpay_token text, "
                              "use_webkassa int NOT NULL DEFAULT 0, typeinoutid int)"));
        DM_BASE->save_offline_pass(database.db(), "kassa1.acme", "pw", 1, 2, 3, 0, QString());
        // This answer differs from the one offlineSignIn() gets for a login in other letter case.
        QCOMPARE(DM_BASE->offline_auth("Kassa1.Acme", "pw"), QString("Неверный логин или пароль!"));
        QCOMPARE(DM_BASE->offline_auth("kassa1.acme", "pw"), QString("ok"));
    }

    // An employee who works on another workstation of a MySQL point is busy for two minutes after the last
    // heartbeat; on SQLite there are no employee sessions.
    void employeeSession_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("online");
        QTest::addColumn<int>("seconds");    // since the last heartbeat; -1 for none
        QTest::addColumn<bool>("abnormal");
        // The status expected on MySQL only; on SQLite the test expects 0 for every row.
        QTest::addColumn<int>("mysqlStatus");
        for (const QString &kind : TestDatabase::kinds()) {
            // 90 seconds is inside the 120-second limit and gives busy, 150 in the next row is
            // past it and gives free.
            TestDatabase::newRow(kind, "90 seconds ago") << 1 << 90 << false << 1;
            TestDatabase::newRow(kind, "150 seconds ago") << 1 << 150 << false << 0;
            // The same 90 seconds count as free after an abnormal exit, so the employee can sign
            // in again without waiting out the two minutes.
            TestDatabase::newRow(kind, "90 seconds ago, after an unfinished run") << 1 << 90 << true << 0;
            // An online employee without a heartbeat is busy, whereas workplaceSession() expects a
            // workplace in that state to be free.
            TestDatabase::newRow(kind, "never seen, online") << 1 << -1 << false << 1;
            TestDatabase::newRow(kind, "offline") << 0 << 10 << false << 0;
        }
    }
    void employeeSession()
    {
        QFETCH(int, online);
        QFETCH(int, seconds);
        QFETCH(bool, abnormal);
        QFETCH(int, mysqlStatus);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.applySchema({"s_employee"}), qPrintable(database.lastError()));
        // The age is joined into the statement because it is an expression to be evaluated; bound
        // as a parameter it would arrive as plain text.
        QVERIFY(database.exec("INSERT INTO s_employee (id, isonline, lastaction) VALUES (3, ?, "
                                  + secondsAgo(kind, seconds) + ")",
                              {online}));
        current_emp_id = 3;
        abnormal_last_exit = abnormal;
        const bool mysql = kind == "mysql";
        QCOMPARE(DM_BASE->check_status_employee_session(), mysql ? mysqlStatus : 0);

        // Kept for two comparisons: the timer without an open interface must not change it, and on
        // SQLite nothing may change it at all.
        const QVariant before = database.scalar("SELECT lastaction FROM s_employee WHERE id=3");
        DM_BASE->tmr_upd_empTimer();   // no interface open: no heartbeat
        QCOMPARE(database.scalar("SELECT lastaction FROM s_employee WHERE id=3"), before);
        current_interface = 1;
        DM_BASE->tmr_upd_empTimer();
        DM_BASE->create_employee_session();
        QCOMPARE(database.scalar("SELECT isonline FROM s_employee WHERE id=3").toInt(), mysql ? 1 : online);
        if (mysql)
            QCOMPARE(database.scalar("SELECT lastaction >= UNIX_TIMESTAMP(now())-5 FROM s_employee WHERE id=3").toInt(), 1);
        else
            QCOMPARE(database.scalar("SELECT lastaction FROM s_employee WHERE id=3"), before);
        DM_BASE->kill_employee_session();
        QCOMPARE(database.scalar("SELECT isonline FROM s_employee WHERE id=3").toInt(), mysql ? 0 : online);
    }

    // No s_employee table is created here, so starting the session fails and must end in one
    // message box instead of an exception.
    void employeeSessionErrors()
    {
        TEST_DATABASE(database, "mysql");
        QVERIFY2(database.open(), qPrintable(database.lastError()));
        TPromptSeam seam;
        DM_BASE->create_employee_session();
        QCOMPARE(seam.shown.size(), 1);
        QVERIFY2(seam.shown[0].text.endsWith(" Создание сессии пользователя"), qPrintable(seam.shown[0].text));
        // A kind that is neither of the two supported ones gives -1, apart from 0 for free and 1
        // for busy.
        base_type = "access";
        QCOMPARE(DM_BASE->check_status_employee_session(), -1);
    }

    void workplaceSession_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("online");
        QTest::addColumn<int>("seconds");   // since the last heartbeat; -1 for none
        QTest::addColumn<int>("status");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "30 seconds ago") << 1 << 30 << 1;
            TestDatabase::newRow(kind, "130 seconds ago") << 1 << 130 << 0;
            TestDatabase::newRow(kind, "ended") << 0 << 10 << 0;
            TestDatabase::newRow(kind, "never seen") << 1 << -1 << 0;
            // An isonline value other than 0 or 1 gives -1, even with a recent heartbeat.
            TestDatabase::newRow(kind, "unknown state") << 2 << 10 << -1;
        }
    }
    void workplaceSession()
    {
        QFETCH(int, online);
        QFETCH(int, seconds);
        TEST_DATABASE_OPEN(database);
        QCOMPARE(DM_BASE->check_status_workplace_session(), 0);   // no table yet
        // Even without a login the save creates the row of workplace 34, which the session calls
        // need. It is the only row, so the updates below have no WHERE.
        DM_BASE->save_offline_pass(database.db(), QString(), QString(), 1, 2, 3, 0, QString());
        QVERIFY(database.exec("UPDATE t_workplace SET isonline=?, lastaction=" + secondsAgo(kind, seconds), {online}));
        QTEST(DM_BASE->check_status_workplace_session(), "status");

        // Whatever state the row started from, a new session makes the workplace busy.
        DM_BASE->create_workplace_session();
        QCOMPARE(DM_BASE->check_status_workplace_session(), 1);
        // Ten minutes is well past the limit, so the busy status after the timer call proves that
        // the timer renewed the heartbeat.
        QVERIFY(database.exec("UPDATE t_workplace SET lastaction=" + secondsAgo(kind, 600)));
        DM_BASE->tmr_update_w_sessionTimer();
        QCOMPARE(DM_BASE->check_status_workplace_session(), 1);
        DM_BASE->kill_workplace_session();
        QCOMPARE(DM_BASE->check_status_workplace_session(), 0);
        QCOMPARE(database.scalar("SELECT isonline FROM t_workplace WHERE workplaceid=34").toInt(), 0);
    }
};

// The class is declared in this source file, so its moc code is included at the end, after the
// class it refers to.
KUMBREX_TEST_MAIN(TestSessions)
#include "tst_sessions.moc"
