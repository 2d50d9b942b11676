// The fiscal registers' X and Z reports on the simulated registers: the dispatcher by register kind, and each
// register's answer, screen log and the report documents it journaled from the checks of its shift.
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_DM_REPORTS.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QtTest>

namespace {

using DeviceDrivers::drvFR;
using DeviceDrivers::fprnM45;
using DeviceDrivers::stix1c;

// Compared as a whole with the answer, so the spaces at the joins of the pieces count.
const QString over_24_hours = QStringLiteral("Смена на ФР кончилась! 24 часа с момента первой продажи истекли! "
                                             "Необходимо снять отчет с гашением или закрыть смену!");

// "a=1;b=2": switches of the simulated register.
void set_switches(const QString &driver, const QString &switches)
{
    // An empty string sets nothing. Only the first "=" parts key from value, so a value may hold
    // another: "WaitForPrinting_code=-34;ecr_mode=4" makes two settings, -34 and 4.
    for (const QString &pair : switches.split(';', Qt::SkipEmptyParts))
        DeviceDrivers::setSetting(driver, pair.section('=', 0, 0), pair.section('=', 1));
}

// The reports of the register as their log lines, without the "report " in front.
QStringList reports(const QString &driver)
{
    // The prefix is cut by its length, 7 characters, so "report Z shift=1 ..." becomes "Z shift=1
    // ...". The rows compare against this short form, while the register's log file keeps the long
    // one.
    QStringList texts;
    for (const DeviceDrivers::TFiscalReport &report : DeviceDrivers::fiscalReports(driver))
        texts << DeviceDrivers::fiscalReportText(report).mid(QString("report ").size());
    return texts;
}

QStringList screen_log()
{
    return TScreenLog::instance().lines();
}

// The text may stand anywhere in a line, not just at its start. An empty text would match the
// first line there is, so the callers leave out the check when they expect no log line.
bool logged_starting(const QString &start)
{
    for (const QString &line : screen_log())
        if (line.contains(start))
            return true;
    return false;
}

// A check registered on the Shtrih-M register as the print module registers one.
void shtrih_check(const QString &operation, double total, double cash, double card)
{
    IDrvFR &drv = *drv_fr;
    // One Connect for each check. The "connect failing" row counts them to make the fifth one
    // fail, so another Connect in here would shift that row.
    drv.Connect();
    drv.setQuantity(1);
    drv.setPrice(total);
    // Anything but "return" is registered as a sale.
    QCOMPARE(operation == "return" ? drv.ReturnSale() : drv.Sale(), 0);
    // The cash handed over may be more than the total: 1000 for a check of 950 appears in the
    // report as sale_cash=950, without the change.
    drv.setSumm1(cash);
    drv.setSumm2(card);
    QCOMPARE(drv.CloseCheck(), 0);
    drv.Disconnect();
}

// A check on the ATOL register, paid in cash (type_close 0) or by card.
void atol_check(double total, int type_close)
{
    // The register is switched on and off around the check, so the report under test starts with
    // the device released.
    IFprnM45 &drv = *drv_atol;
    drv.setDeviceEnabled(true);
    drv.setPassword("30");
    drv.setMode(1);
    // Password and mode are only properties until SetMode hands them over; the sale is registered
    // after that.
    QCOMPARE(drv.SetMode(), 0);
    drv.setQuantity(1);
    drv.setPrice(total);
    QCOMPARE(drv.Registration(), 0);
    drv.setTypeClose(type_close);
    QCOMPARE(drv.Delivery(), 0);
    drv.setDeviceEnabled(false);
}

// A check on the COM-port register, paid in cash ("P") or by card ("D").
void port_check(double total, const QString &kind)
{
    // init() makes no fr_port_driver as it does the other two drivers, so the status check has to
    // come before the pointer is used.
    QCOMPARE(DM_PRINT->getFR_PORTstatus(), QString("checkFR_OK"));
    Istix_1c &drv = *fr_port_driver;
    drv.slot28_connect();
    drv.slot114_access_code("0000");
    drv.slot44_open_sale();
    drv.slot120_quantity(1);
    drv.slot118_price(total);
    drv.slot49_register_sale();
    drv.slot116_payment_kind(kind);
    drv.slot43_close_check(QString(), total);
    // The slots before this one are not checked one by one; the result code is read once, after
    // the check is closed.
    QCOMPARE(drv.slot123_result_code(), 0);
    drv.slot29_disconnect();
}

QString fiscal_report(const QString &name)
{
    // Starts with a text that no report answers, so a row expecting an empty answer proves that
    // the dispatcher cleared the result and did not just leave it alone.
    QString result = QStringLiteral("stale");
    do_report_by_name(name, result);
    return result;
}

}

// Each row starts from empty registers and fresh modules, registers checks straight through the
// drivers, sets the switches, asks for a report by name and then compares four things: the answer,
// the register's journal, the screen log and the calls the register received. Registers, settings
// and modules are globals shared by the tests, so init() and cleanup() carry the isolation between
// rows.
class TestFiscalReports : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each row, not just once for each test. Clearing the registers is
    // what lets the rows expect shift=1 and exact totals.
    void init()
    {
        DeviceDrivers::clearSettings();
        for (const QString &driver : {drvFR, fprnM45})
            DeviceDrivers::clearRegister(driver);
        DeviceDrivers::clearStix1c();
        // Back to real time, in case an earlier row moved the register's clock ahead.
        DeviceDrivers::setRegisterClock(nullptr);
        set_registry_value("FR_PORT_COM", "1");
        set_registry_value("FR_PORT_BaudRate", "9600");
        // Two passwords that differ on purpose: the Z report has to use this one and the X report
        // the next, which the ATOL rows tell apart by the value received.
        set_registry_value("atol_mode_password", "30");
        set_registry_value("atol_x_password", "29");
        TScreenLog::instance().clear();
        DM_PRINT = new TDM_PRINT;
        DM_REPORTS = new TDM_REPORTS;
        use_FR = 1;
        // Kind 0 is the starting point; tests of the other registers set their own kind before
        // they ask for a report.
        which_fr_use = 0;
        drv_fr = DeviceDrivers::createDrvFR();
        drv_atol = DeviceDrivers::createFprnM45();
    }

    // QtTest runs this after a failed row as well, so the modules are freed here and not at the
    // end of the tests. The drivers are released before the modules are deleted.
    void cleanup()
    {
        drv_fr.reset();
        drv_atol.reset();
        fr_port_driver.reset();
        delete DM_REPORTS;
        DM_REPORTS = nullptr;
        delete DM_PRINT;
        DM_PRINT = nullptr;
        use_FR = 0;
        which_fr_use = -1;
        set_registry_value("atol_mode_password", QString());
        set_registry_value("atol_x_password", QString());
        DeviceDrivers::setRegisterClock(nullptr);
    }

    // "x_rep" and "z_rep" by register kind: the register that journals the report and the answer; the kinds without
    // these reports clear the result passed in.
    void dispatch_data()
    {
        QTest::addColumn<int>("fr");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");   // the register that journals the report, empty for none
        QTest::addColumn<QString>("answer");
        // Kinds 2 and 3 share one register, so both must journal their report on the ATOL one.
        const QList<QPair<int, QString>> registers = {{0, drvFR}, {1, stix1c}, {2, fprnM45}, {3, fprnM45}};
        for (const QString &name : {QString("x_rep"), QString("z_rep")}) {
            for (const auto &[fr, device] : registers)
                QTest::addRow("%s kind %d", qPrintable(name), fr) << fr << name << device << "ok";
            // No library is installed for this test, so kind 99 answers with the loading error,
            // unlike the kinds below, which answer nothing.
            QTest::addRow("%s online fiscal library", qPrintable(name))
                << 99 << name << "" << "Не удалось загрузить библиотеку WEB_Kassa.dll";
            // Kinds without these reports, along with -1 and 7: no register may print and the
            // answer has to come back empty.
            for (int fr : {4, 100, -1, 7})
                QTest::addRow("%s kind %d", qPrintable(name), fr) << fr << name << "" << "";
        }
    }
    void dispatch()
    {
        QFETCH(int, fr);
        QFETCH(QString, name);
        QFETCH(QString, device);
        QFETCH(QString, answer);
        // All three registers get an open shift with the same sale, so a report sent to the wrong
        // one would print there and be noticed.
        shtrih_check("sale", 950, 1000, 0);
        atol_check(950, 0);
        port_check(950, "P");
        which_fr_use = fr;
        QCOMPARE(fiscal_report(name), answer);
        const QString kind = name == "x_rep" ? "X" : "Z";
        for (const QString &driver : {drvFR, fprnM45, stix1c}) {
            const QStringList printed = reports(driver);
            // The other registers must stay silent, not just the right one print. Where the device
            // is empty none of the names match, so all three have to be without a report.
            QCOMPARE(printed.size(), driver == device ? 1 : 0);
            // Just the beginning is compared, because a Z line ends in "closed" and an X line does
            // not. The space after 950 keeps a longer sum such as 9500 from matching.
            if (driver == device)
                QVERIFY2(printed[0].startsWith(kind + " shift=1 sales=1 sale_cash=950 "), qPrintable(printed[0]));
        }
    }

    // The Shtrih-M register's X and Z reports after two sales and a return: the answer, the report journaled, the
    // screen log and whether the register was let go.
    void shtrih_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("over_24");   // the register's shift began over 24 hours ago
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("report");   // its log line's beginning, empty for none
        QTest::addColumn<QString>("log");      // a screen log line holding it, empty for none
        QTest::addColumn<bool>("disconnected");
        // The totals of the three checks in shtrih(): 950 in cash, 500 by card and a return of 200
        // in cash. The return has its own fields and is not taken off sale_cash.
        const QString totals = "shift=1 sales=2 sale_cash=950 sale_card=500 returns=1 return_cash=200 return_card=0";
        const QString refused = QStringLiteral("Ошибка печати на ККМ: 3. Ошибка 3");
        QTest::newRow("X, shift open") << "x_rep" << false << "" << "ok" << "X " + totals << "" << true;
        // The report was accepted and journaled, but the code read while waiting for the print
        // still turns the answer into an error.
        QTest::newRow("X code of the print")
            << "x_rep" << false << "WaitForPrinting_code=7" << "Ошибка X-report на ККМ: 7. Ошибка 7" << "X " + totals
            << "Ошибка X-report на ККМ: 7. Ошибка 7" << true;
        // The age of the shift is checked before anything is printed, so the journal stays empty.
        QTest::newRow("X past 24 hours refused, nothing sent")
            << "x_rep" << true << "" << over_24_hours << "" << "" << true;
        // An exception is reported with code 0 and its own text, and leaves no line in the screen
        // log.
        QTest::newRow("X exception") << "x_rep" << false << "PrintReportWithoutCleaning_error=Порт занят"
                                     << "Ошибка X-report на ККМ: 0. Порт занят" << "" << "" << true;
        QTest::newRow("Z closes the shift") << "z_rep" << false << "" << "ok" << "Z " + totals + " closed" << "" << true;
        // The limit of 24 hours holds back the X report only; Z is what ends such a shift, so it
        // has to go through.
        QTest::newRow("Z past 24 hours") << "z_rep" << true << "" << "ok" << "Z " + totals + " closed" << "" << true;
        // Mode 4 normally turns a failed Z into "closed already", as the next row shows with code
        // 5. Code -34 is the exception and stays an error even in that mode.
        QTest::newRow("-34 in mode 4 is an error")
            << "z_rep" << false << "WaitForPrinting_code=-34;ecr_mode=4" << "Ошибка печати на ККМ: -34. Ошибка -34"
            << "" << "Ошибка печати на ККМ: -34. Ошибка -34" << true;
        QTest::newRow("another code in mode 4: closed already")
            << "z_rep" << false << "WaitForPrinting_code=5;ecr_mode=4" << "ok" << ""
            << "Смена уже закрыта: 5. Ошибка 5" << true;
        // The same code 5 as in the row above, but in mode 2 it is an error, although the Z report
        // was journaled. The mode decides, not the code.
        QTest::newRow("another code in mode 2")
            << "z_rep" << false << "WaitForPrinting_code=5;ecr_mode=2" << "Ошибка печати на ККМ: 5. Ошибка 5"
            << "Z " + totals + " closed" << "Ошибка печати на ККМ: 5. Ошибка 5" << true;
        // The status is read once before the report and again after it; "from=2" lets the first
        // reading pass and fails the second.
        QTest::newRow("status unreadable after the print")
            << "z_rep" << false << "WaitForPrinting_code=5;GetShortECRStatus_code=9;GetShortECRStatus_from=2"
            << "checkFR_OK" << "Z " + totals + " closed" << "" << true;
        // Three checks and the status check connected before.
        QTest::newRow("connect failing") << "z_rep" << false << "Connect_code=1;Connect_from=5"
                                         << "Ошибка печати на ККМ: 1 Ошибка 1" << "" << "" << false;
        // The report itself is refused here, not the wait after it, and the mode is looked at in
        // the same way: 4 means the shift was closed already, so the answer is "ok".
        QTest::newRow("refused report, register in mode 4")
            << "z_rep" << false << "PrintReportWithCleaning_code=3;ecr_mode=4" << "ok" << ""
            << "Смена уже закрыта: 3. Ошибка 3" << true;
        // The same refusal without the mode switch: the shift is still open after the three
        // checks, so the refusal is answered and logged as an error.
        QTest::newRow("refused report, register's shift still open")
            << "z_rep" << false << "PrintReportWithCleaning_code=3" << refused << "" << refused << true;
        QTest::newRow("Z exception") << "z_rep" << false << "PrintReportWithCleaning_error=Порт занят"
                                     << "Ошибка печати на ККМ: 0. Порт занят" << "" << "" << true;
    }
    void shtrih()
    {
        QFETCH(QString, name);
        QFETCH(bool, over_24);
        QFETCH(QString, switches);
        QFETCH(QString, answer);
        QFETCH(QString, report);
        QFETCH(QString, log);
        QFETCH(bool, disconnected);
        shtrih_check("sale", 950, 1000, 0);
        shtrih_check("sale", 500, 0, 500);
        shtrih_check("return", 200, 200, 0);
        // The checks above were registered at the present time, so moving the clock 25 hours on
        // afterwards makes their shift too old. The lambda holds a copy of the moment, which stays
        // fixed during the report.
        if (over_24) {
            const QDateTime later = QDateTime::currentDateTime().addSecs(25 * 3600);
            DeviceDrivers::setRegisterClock([later] { return later; });
        }
        // Set after the checks, or the switches could make the checks fail instead of the report.
        set_switches(drvFR, switches);
        // The checks have already left their own calls, Disconnect among them; only what comes
        // after this mark belongs to the report.
        const qsizetype before = DeviceDrivers::receivedMembers(drvFR).size();
        QCOMPARE(fiscal_report(name), answer);
        const QStringList printed = reports(drvFR);
        QCOMPARE(printed.size(), report.isEmpty() ? 0 : 1);
        if (!report.isEmpty())
            QCOMPARE(printed[0], report);
        // Checked in both directions: the line about a closed shift must be there in the rows that
        // name it and absent in all the others.
        QCOMPARE(logged_starting("Смена уже закрыта"), log.startsWith("Смена уже закрыта"));
        if (!log.isEmpty())
            QVERIFY2(logged_starting(log), qPrintable(screen_log().join('\n')));
        const QStringList received = DeviceDrivers::receivedMembers(drvFR).mid(before);
        // Being let go means that Disconnect is the very last call. When Connect itself fails
        // there is nothing to let go, so that row expects the opposite.
        QCOMPARE(received.last() == "Disconnect", disconnected);
        // An empty journal could also come from a refused report; this shows that the register was
        // not even asked.
        if (over_24 && name == "x_rep")
            QVERIFY(!received.contains("PrintReportWithoutCleaning"));
    }

    // After a Z report the register's shift is closed: the next check opens shift 2, and a Z at once answers "ok"
    // without printing.
    void shtrih_next_shift()
    {
        // The whole file is searched at the end, and the dispatch rows print a Z with the same
        // totals, so a line of theirs could otherwise pass for this test's.
        QFile::remove(DeviceDrivers::registerLogPath(drvFR));
        shtrih_check("sale", 950, 1000, 0);
        QCOMPARE(fiscal_report("z_rep"), QString("ok"));
        drv_fr->Connect();
        // The status is read over a connection of its own. Mode 4 is the closed shift that the Z
        // report just left.
        QVERIFY(drv_fr->GetShortECRStatus() == 0 && drv_fr->ECRMode() == 4);
        drv_fr->Disconnect();
        // The register refuses the second Z, but a shift closed already counts as done: the answer
        // is "ok", the code 115 goes to the screen log, and the journal still holds one report.
        QCOMPARE(fiscal_report("z_rep"), QString("ok"));
        QVERIFY(logged_starting("Смена уже закрыта: 115. "));
        QCOMPARE(reports(drvFR).size(), 1);
        shtrih_check("sale", 300, 0, 300);
        QCOMPARE(fiscal_report("x_rep"), QString("ok"));
        // The counters start again with the new shift: only the 300 by card shows, nothing of the
        // 950 from shift 1.
        QCOMPARE(reports(drvFR).last(), QString("X shift=2 sales=1 sale_cash=0 sale_card=300 returns=0 "
                                                "return_cash=0 return_card=0"));
        QFile log(DeviceDrivers::registerLogPath(drvFR));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("report Z shift=1 sales=1 sale_cash=950 sale_card=0 "
                                                          "returns=0 return_cash=0 return_card=0 closed\n"));
    }

    // The COM-port register's reports: the slots called, the answer by the code after the report, and a failing
    // HRESULT.
    void port_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("tail");   // the last slots called
        const QString totals = "shift=1 sales=2 sale_cash=950 sale_card=500 returns=0 return_cash=0 return_card=0";
        // The tail reads as connect, X report, result code, disconnect, the slot numbers being
        // those in the names used by port_check; 52 takes the place of 53 for Z.
        QTest::newRow("X") << "x_rep" << "" << "ok" << "X " + totals << "" << QStringList{"28", "53", "123", "29"};
        // Slot 124 is read only where the answer quotes the code with its text, so it is missing
        // from the tail of a good report.
        QTest::newRow("X code 5") << "x_rep" << "code_after_53=5" << "Ошибка X-report на ККМ: 5. Ошибка 5" << ""
                                  << "Ошибка X-report на ККМ: 5. Ошибка 5"
                                  << QStringList{"28", "53", "123", "124", "29"};
        QTest::newRow("Z code 0") << "z_rep" << "" << "ok" << "Z " + totals + " closed" << ""
                                  << QStringList{"28", "52", "123", "29"};
        QTest::newRow("Z code -34") << "z_rep" << "code_after_52=-34" << "Ошибка печати на ККМ: -34. Ошибка -34" << ""
                                    << "Ошибка печати на ККМ: -34. Ошибка -34"
                                    << QStringList{"28", "52", "123", "124", "29"};
        // Unlike -34, any detail of this code is left out: the answer is a bare "error", slot 124
        // is not read and nothing is logged.
        QTest::newRow("Z code 5") << "z_rep" << "code_after_52=5" << "error" << "" << ""
                                  << QStringList{"28", "52", "123", "29"};
        // The failing call skips the usual reading of the code: the register is disconnected first
        // and the code, still 0, is read after that.
        QTest::newRow("Z failing HRESULT") << "z_rep" << "hresult_52=Сбой порта" << "Ошибка печати на ККМ: 0. Сбой порта"
                                           << "" << "" << QStringList{"28", "52", "29", "123"};
        // The register sits on port 2 while init() set port 1, so the status check fails before a
        // report is sent. The tail of a single slot is what marks this row below.
        QTest::newRow("status failing, nothing sent")
            << "z_rep" << "port=2" << "1 Нет устройства на порту COM1" << "" << "" << QStringList{"29"};
    }
    void port()
    {
        QFETCH(QString, name);
        QFETCH(QString, switches);
        QFETCH(QString, answer);
        QFETCH(QString, report);
        QFETCH(QString, log);
        QFETCH(QStringList, tail);
        which_fr_use = 1;
        port_check(950, "P");
        port_check(500, "D");
        // After the two checks, since port_check needs a good status and would fail itself with
        // the port switched.
        set_switches(stix1c, switches);
        QCOMPARE(fiscal_report(name), answer);
        const QStringList printed = reports(stix1c);
        QCOMPARE(printed.size(), report.isEmpty() ? 0 : 1);
        if (!report.isEmpty())
            QCOMPARE(printed[0], report);
        if (!log.isEmpty())
            QVERIFY2(logged_starting(log), qPrintable(screen_log().join('\n')));
        QStringList called;
        // A journal entry is the slot number followed by its arguments; only the number is kept.
        for (const QString &entry : DeviceDrivers::stix1cJournal())
            called << entry.section(' ', 0, 0);
        QVERIFY2(called.mid(called.size() - tail.size()) == tail, qPrintable(called.join(' ')));
        // The report is sent only after the status check (from its slot 7) let it.
        const bool sent = called.mid(called.lastIndexOf("7")).contains(name == "z_rep" ? "52" : "53");
        // The last slot 7 belongs to the report's own status check, as those of the two sales come
        // earlier. A tail longer than the lone disconnect means that the report slot has to follow
        // it.
        QCOMPARE(sent, tail.size() > 1);
    }

    // The ATOL register's reports: with and without an open shift, each report's password, mode and report type,
    // and the failures; the register is let go on every path.
    void atol_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("x_password");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("given");   // members received in this order
        const QString totals = "shift=1 sales=2 sale_cash=950 sale_card=500 returns=0 return_cash=0 return_card=0";
        // With no open shift there is nothing to report: the answer is "ok" and neither X nor Z
        // reaches the register.
        QTest::newRow("X without a session") << "x_rep" << false << "29" << "" << "ok" << "" << QStringList{};
        QTest::newRow("Z without a session") << "z_rep" << false << "29" << "" << "ok" << "" << QStringList{};
        // X goes with its own password, mode 2 and report type 2; the Z row below has the other
        // password, mode 3 and type 1. The order matters, because SetMode uses the password and
        // mode given before it.
        QTest::newRow("X") << "x_rep" << true << "29" << "" << "ok" << "X " + totals
                           << QStringList{"Password=29", "Mode=2", "SetMode", "ReportType=2", "Report"};
        QTest::newRow("Z") << "z_rep" << true << "29" << "" << "ok" << "Z " + totals + " closed"
                           << QStringList{"Password=30", "Mode=3", "SetMode", "ReportType=1", "Report"};
        // The password is refused at SetMode, so the members end there and no report is asked for.
        QTest::newRow("X wrong password") << "x_rep" << true << "11" << ""
                                          << "Ошибка печати на FR_ATOL: -3809. Неверный пароль" << ""
                                          << QStringList{"Password=11", "Mode=2", "SetMode"};
        QTest::newRow("X password not set") << "x_rep" << true << "" << ""
                                            << "Ошибка печати на FR_ATOL: -3809. Неверный пароль" << ""
                                            << QStringList{"Password=", "Mode=2", "SetMode"};
        // Password and mode are accepted here and the failure comes from the report itself, which
        // was sent but not journaled.
        QTest::newRow("Report failing") << "z_rep" << true << "29" << "Report_code=12"
                                        << "Ошибка печати на FR_ATOL: 12. Ошибка 12" << "" << QStringList{"Report"};
        QTest::newRow("exception") << "z_rep" << true << "29" << "Report_error=Связь потеряна"
                                   << "Ошибка печати на FR_ATOL: 0. Связь потеряна" << "" << QStringList{"Report"};
    }
    void atol()
    {
        QFETCH(QString, name);
        QFETCH(bool, session);
        QFETCH(QString, x_password);
        QFETCH(QString, switches);
        QFETCH(QString, answer);
        QFETCH(QString, report);
        QFETCH(QStringList, given);
        which_fr_use = 2;
        // The checks are what opens the shift; without them the register has no session. The
        // second one has type 1, by card, which gives sale_card=500.
        if (session) {
            atol_check(950, 0);
            atol_check(500, 1);
        }
        // Replaces the value from init(). The checks above are not affected, as atol_check gives
        // its password directly.
        set_registry_value("atol_x_password", x_password);
        set_switches(fprnM45, switches);
        const qsizetype before = DeviceDrivers::receivedMembers(fprnM45).size();
        QCOMPARE(fiscal_report(name), answer);
        const QStringList printed = reports(fprnM45);
        QCOMPARE(printed.size(), report.isEmpty() ? 0 : 1);
        if (!report.isEmpty())
            QCOMPARE(printed[0], report);
        // This line is expected in one case only, an X report without a session; with a session,
        // or for Z, it must not appear.
        QCOMPARE(logged_starting("Открыта сессия..."), !session && name == "x_rep");
        const QStringList received = DeviceDrivers::receivedMembers(fprnM45).mid(before);
        // The members have to come in the given order, but others may stand between them. Each
        // search starts at the place of the last hit, which works because no row names the same
        // member twice.
        qsizetype at = 0;
        for (const QString &member : given) {
            at = received.indexOf(member, at);
            QVERIFY2(at >= 0, qPrintable(member + " in " + received.join(',')));
        }
        QCOMPARE(received.last(), QString("DeviceEnabled=false"));
        // Also proves the opposite: in the rows without a session or with a bad password the
        // register was never asked for a report.
        QCOMPARE(received.contains("Report"), given.contains("Report"));
    }

    // A second Z report at once: the ATOL register has no shift left and prints nothing.
    void atol_second_z()
    {
        // The one sale opens the shift that the first Z closes. The journal is compared as a whole
        // list, so anything printed by the second call would fail the test, even though both calls
        // answer "ok".
        which_fr_use = 2;
        atol_check(950, 0);
        QCOMPARE(fiscal_report("z_rep"), QString("ok"));
        QCOMPARE(fiscal_report("z_rep"), QString("ok"));
        QCOMPARE(reports(fprnM45), QStringList{"Z shift=1 sales=1 sale_cash=950 sale_card=0 returns=0 return_cash=0 "
                                               "return_card=0 closed"});
    }
};

KUMBREX_TEST_MAIN(TestFiscalReports)
#include "tst_fiscal_reports.moc"
