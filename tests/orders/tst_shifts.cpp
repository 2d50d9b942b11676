/*
 * Runs the opening and closing of a cash shift through DM_WORK_BASE and the fixture, then reads
 * the outcome back from the tables, the journal, the shown prompts and a list of recorded calls.
 * The order code reaches the cash interface, the table links and the total report through global
 * slot variables. The tests put recording lambdas there, so that both the calls and their order
 * can be compared. These lambdas hold a pointer to the test object, which is why cleanup() empties
 * the slots after each data row.
 */
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QtTest>

// Opening and closing cash shifts and the unpaid-order check.
class TestShifts : public QObject
{
    Q_OBJECT

    QStringList calls;   // what the slots above the order store were asked

    // Every lambda records its call before it returns or throws, so a failing slot still shows up
    // in calls. Call this after fixture.open_shift() when only the closing is of interest, because
    // opening a shift asks for "cash" too.
    void fill_slots(bool report_result, bool links_fail)
    {
        init_cash_interface_slot = [this] { calls << "cash"; };
        clear_object_links_slot = [this, links_fail] {
            calls << "links";
            // close() expects this text at the end of the prompt, after "Ошибка при закрытии
            // смены! ", which shows that the exception is caught and its reason passed on.
            if (links_fail)
                throw std::runtime_error("связи столов");
        };
        do_total_report_slot = [this, report_result](bool print, bool send, const QString &name, int change_id) {
            // A bool is formatted as 1 or 0, so "report 1 0 '' 0" stands for print on, send off,
            // an empty name and change id 0.
            calls << QString("report %1 %2 '%3' %4").arg(print).arg(send).arg(name).arg(change_id);
            return report_result;
        };
    }

private slots:
    // Qt Test runs this after each data row, also when a failed check has left the test early, so
    // no row sees the calls or slots of the one before.
    void cleanup()
    {
        calls.clear();
        init_cash_interface_slot = nullptr;
        clear_object_links_slot = nullptr;
        do_total_report_slot = nullptr;
    }

    void open_data() { TestDatabase::addKinds(); }
    void open()
    {
        ORDER_FIXTURE_OPEN();
        fill_slots(true, false);
        // The status is 1 while no shift is open and 0 while one is: close() expects 1 after
        // closing, close_refused() still 0.
        QCOMPARE(DM_BASE->get_change_status(), 1);
        // The point's first shift.
        QVERIFY(fixture.open_shift());
        QSqlQuery row(database.db());
        QVERIFY(row.exec("SELECT employeeid,idautomated_point,idworkplace,closed,dtopen,idlink FROM d_changes"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), OrderFixture::employee);
        QCOMPARE(row.value(1).toInt(), OrderFixture::point);
        QCOMPARE(row.value(2).toInt(), OrderFixture::workplace);
        QCOMPARE(row.value(3).toInt(), 0);
        QVERIFY(!row.value(4).isNull());
        QVERIFY(row.value(5).isNull());
        QCOMPARE(fixture.journal(jt_shift_open), QStringList{"Открытие смены - Иванова"});
        // Only the start is compared, since the message goes on after the last dash.
        QVERIFY(database.scalar("SELECT msg FROM z_manage_msg").toString().startsWith("Открытие смены - Иванова - "));
        // Opening asks for the cash interface alone; neither the links nor the report are touched.
        QCOMPARE(calls, QStringList{"cash"});
        // Open already: nothing more.
        DM_WORK_BASE->open_change();
        QCOMPARE(fixture.count("d_changes"), 1);
        QCOMPARE(seam.shown.size(), 0);
    }

    void close_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("password");   // the point's total-report password
        QTest::addColumn<bool>("report_result");
        QTest::addColumn<bool>("links_fail");
        // True in all rows: neither a failed report nor failed table links may keep the shift
        // open.
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("expected_calls");
        QTest::addColumn<QString>("message");
        const QString report = "report 1 0 '' 0";
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "total report printed")
                << "" << true << false << true << QStringList{"links", "cash", report} << "";
            // With a password set the report is not asked for at all, and no prompt tells of it.
            TestDatabase::newRow(kind, "report protected by a password")
                << "0f3c" << true << false << true << QStringList{"links", "cash"} << "";
            // The text "Null" counts as no password, just like the empty one: the report is still
            // asked for. Its false result leads to a prompt, not to a refused closing.
            TestDatabase::newRow(kind, "report fails")
                << "Null" << false << false << true << QStringList{"links", "cash", report}
                << "Не удалось распечатать \"Итоговый отчет\"!";
            // The exception ends the sequence at "links", so neither "cash" nor the report
            // follows, yet the shift is expected to be closed in the database.
            TestDatabase::newRow(kind, "table links fail")
                << "" << true << true << true << QStringList{"links"} << "Ошибка при закрытии смены! связи столов";
        }
    }
    void close()
    {
        QFETCH(QString, password);
        QFETCH(bool, report_result);
        QFETCH(bool, links_fail);
        QFETCH(bool, closed);
        QFETCH(QStringList, expected_calls);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.exec("UPDATE s_automated_point SET pwdReportItogoviyReport=?", {password}));
        QVERIFY(fixture.open_shift());
        // A new shift has a null idlink, so a value is needed here for the null check after
        // closing to prove that closing clears it.
        QVERIFY(database.exec("UPDATE d_changes SET idlink=500"));
        fill_slots(report_result, links_fail);
        DM_WORK_BASE->close_change();
        QCOMPARE(calls, expected_calls);
        QCOMPARE(DM_BASE->get_change_status(), closed ? 1 : 0);
        QVERIFY(database.scalar("SELECT idlink FROM d_changes").isNull());
        QVERIFY(!database.scalar("SELECT dtclosed FROM d_changes").isNull());
        QCOMPARE(fixture.journal(jt_shift_close), QStringList{"Закрытие смены - Иванова"});
        // Rows without a prompt give a null QString, which compares equal to the empty message.
        QCOMPARE(seam.shown.isEmpty() ? QString() : seam.shown.last().text, message);
        // Closed already: nothing more.
        calls.clear();
        DM_WORK_BASE->close_change();
        QCOMPARE(calls, QStringList());
    }

    void close_refused_data() { TestDatabase::addKinds(); }
    void close_refused()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        const int shift = DM_BASE->get_change_id();
        // Orders 2 and 4 have employee 0 and NULL, and both count as having none, hence numbers 5
        // and 7 in the message. Orders 1 and 3 have an employee, and order 5 lies in another
        // shift.
        QVERIFY(database.exec("INSERT INTO d_order (id,idout,changeid,employeeid,closed) VALUES "
                              "(1,'4',?,5,1),(2,'5',?,0,1),(3,'6',?,5,1),(4,'7',?,NULL,1),(5,'1',?,0,1)",
                              {shift, shift, shift, shift, shift + 1}));
        fill_slots(true, false);
        DM_WORK_BASE->close_change();
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QString("В смене есть счета без сотрудников!\r\nНомера счетов № 5, 7"));
        QVERIFY(seam.shown[0].mode.startsWith("HELP: Для того, чтобы установить сотрудников к счетам:\r\n1) Зайти"));
        QVERIFY(seam.shown[0].mode.endsWith("\"Опции\" и выбрать функцию сменить сотрудника."));
        QCOMPARE(DM_BASE->get_change_status(), 0);
        // The check for employees comes before any slot is asked, so a refusal leaves nothing half
        // done.
        QCOMPARE(calls, QStringList());
    }

    void open_orders_data() { TestDatabase::addKinds(); }
    void open_orders()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        QVERIFY(!DM_WORK_BASE->check_open_order());
        const int shift = DM_BASE->get_change_id();
        // A pre-paid order is still unpaid; an open order of another shift does not count.
        QVERIFY(database.exec("INSERT INTO d_order (id,idout,changeid,employeeid,closed,sumfromclient) VALUES "
                              "(1,'1',?,5,0,50),(2,'1',?,5,0,0)",
                              {shift, shift + 1}));
        QVERIFY(DM_WORK_BASE->check_open_order());
        // The only open order left is number 2 in shift + 1, so false now shows that the check
        // looks at the current shift alone.
        QVERIFY(database.exec("UPDATE d_order SET closed=1 WHERE id=1"));
        QVERIFY(!DM_WORK_BASE->check_open_order());
    }
};

KUMBREX_TEST_MAIN(TestShifts)
#include "tst_shifts.moc"
