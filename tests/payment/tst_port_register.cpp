/*
 * Pays orders through the COM-port register driver against a simulated server, then compares the
 * server's journal and registered checks with the expected ones. The settings are written before
 * each row. Each test then opens the fixture, installs a new driver in the shared fr_port_driver,
 * places an order and pays it. The driver, the registry values and the server's journal are global
 * state, so they are set up again for each row, and the journal is read only after the payment has
 * returned.
 */
#include "FiscalFixture.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "payment/FiscalOrder.h"
#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QtTest>

using Pay = FiscalFixture::Pay;

namespace {

// The slots the register received, in order.
QStringList called_slots()
{
    // An entry is the slot number followed by its arguments, separated by spaces, so "118 950"
    // gives "118" and a bare "49" stays "49".
    QStringList numbers;
    for (const QString &entry : DeviceDrivers::stix1cJournal())
        numbers << entry.section(' ', 0, 0);
    return numbers;
}

}

// The fiscal register on a COM port through its simulated server, both kinds: the slots it was called with, the
// checks it registered, the dispatcher's answer and whether the payment stands.
class TestPortRegister : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each data row, so a row that blanks a registry value cannot affect
    // the next one.
    void init()
    {
        set_registry_value("FR_PORT_COM", "1");
        set_registry_value("FR_PORT_BaudRate", "9600");
        set_registry_value("fr_port_access_code", "0000");
        TScreenLog::instance().clear();
    }

    // Runs after failed rows too. The driver goes first, so anything its release might log is
    // cleared with the rest.
    void cleanup()
    {
        fr_port_driver.reset();
        DeviceDrivers::clearStix1c();
    }

    void checks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pay");
        QTest::addColumn<QString>("switchKey");   // a switch of the server, or "registry:<name>"
        QTest::addColumn<QString>("switchValue");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("entries");   // journal entries expected among the calls
        QTest::addColumn<QString>("registered");    // "sale 950 cash 1000", empty for none
        const QString unknown = unknown_check_answer("6. Нет бумаги");
        for (const QString &kind : TestDatabase::kinds()) {
            // The order costs 950 and the client hands over 1000. The two spaces in "43  1000"
            // enclose an empty argument and must match exactly.
            TestDatabase::newRow(kind, "cash") << int(Pay::cash) << "" << "" << "ok"
                                              << QStringList{"118 950", "49", "116 P", "43  1000"}
                                              << "sale 950 cash 1000";
            TestDatabase::newRow(kind, "card") << int(Pay::card) << "" << "" << "ok"
                                              << QStringList{"116 D", "43  950"} << "sale 950 card 950";
            TestDatabase::newRow(kind, "empty FR_PORT_COM")
                << int(Pay::cash) << "registry:FR_PORT_COM" << ""
                << "Ошибка при подключеннии FR \"\" не является целым числом" << QStringList{} << "";
            TestDatabase::newRow(kind, "no device on the port")
                << int(Pay::cash) << "port" << "2" << "1 Нет устройства на порту COM1" << QStringList{} << "";
            TestDatabase::newRow(kind, "failing HRESULT") << int(Pay::cash) << "hresult_44" << "0x80004005" << "err"
                                                         << QStringList{"44", "29"} << "";
            TestDatabase::newRow(kind, "code after the state query")
                << int(Pay::cash) << "code_after_30" << "12" << "12 Ошибка 12" << QStringList{"30"} << "";
            TestDatabase::newRow(kind, "close refused: cancelled, nothing registered")
                << int(Pay::cash) << "close_refused" << "1" << "7. Команда отвергнута устройством"
                << QStringList{"43  1000", "29", "28", "39"} << "";
            // Here the register holds a check although the answer is not "ok", so the order must
            // remain unpaid while the registered column is filled.
            TestDatabase::newRow(kind, "paper out: registered, the cancel fails, cut")
                << int(Pay::cash) << "paper_out" << "1" << unknown << QStringList{"39", "32"} << "sale 950 cash 1000";
            // These payment kinds answer "ok" and leave the order paid, yet no check is
            // registered.
            for (const auto &[name, pay] : {std::pair{"other", Pay::other}, std::pair{"mixed", Pay::mixed}})
                TestDatabase::newRow(kind, name) << int(pay) << "" << "" << "ok" << QStringList{"134 6", "33", "32"}
                                                 << "";
        }
    }

    void checks()
    {
        QFETCH(int, pay);
        QFETCH(QString, switchKey);
        QFETCH(QString, switchValue);
        QFETCH(QString, answer);
        QFETCH(QStringList, entries);
        QFETCH(QString, registered);
        FISCAL_FIXTURE_OPEN(1);
        fr_port_driver = DeviceDrivers::createStix1c();
        // Clearing after the driver is created keeps any calls made during creation out of the
        // journal. The row's switch is set afterwards, so it is in force when the payment starts.
        DeviceDrivers::clearStix1c();
        if (switchKey.startsWith("registry:"))
            set_registry_value(switchKey.section(':', 1), switchValue);
        else if (!switchKey.isEmpty())
            DeviceDrivers::setSetting(DeviceDrivers::stix1c, switchKey, switchValue);
        order_header_struct order;
        QVERIFY(fiscal.order(order, Pay(pay)) > 0);
        QCOMPARE(FiscalFixture::pay(order), answer);
        QCOMPARE(fiscal.paid(order.id), answer == "ok");
        const QStringList journal = DeviceDrivers::stix1cJournal();
        // The expected entries must appear in this order, but other calls may lie between them.
        // Each search starts at the previous match itself, so neighbouring entries must differ to
        // stand for separate calls. An empty list puts no demand on the journal.
        qsizetype from = 0;
        for (const QString &entry : entries) {
            from = journal.indexOf(entry, from);
            QVERIFY2(from >= 0, qPrintable(entry + " not after the previous in:\n" + journal.join('\n')));
        }
        // Each check becomes text with zero amounts left out: total 950, cash 1000 and card 0 give
        // "sale 950 cash 1000". Comparing whole lists also catches a check registered twice.
        QStringList checks;
        for (const DeviceDrivers::TRegisteredCheck &check : DeviceDrivers::stix1cChecks())
            checks << check.operation + " " + QString::number(check.total)
                          + (check.cash > 0 ? " cash " + QString::number(check.cash) : QString())
                          + (check.card > 0 ? " card " + QString::number(check.card) : QString());
        QCOMPARE(checks, registered.isEmpty() ? QStringList{} : QStringList{registered});
    }

    // The status check and the head of a sale in the server's order; the check ends disconnected.
    void cash_sale_call_order_data() { TestDatabase::addKinds(); }
    void cash_sale_call_order()
    {
        FISCAL_FIXTURE_OPEN(1);
        fr_port_driver = DeviceDrivers::createStix1c();
        DeviceDrivers::clearStix1c();
        order_header_struct order;
        QVERIFY(fiscal.order(order, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(order), QString("ok"));
        const QStringList called = called_slots();
        // Only the first fourteen calls are fixed, up to 44. Slots 29, 28 and 123 occur twice
        // there, so the repeats matter as much as the order.
        QCOMPARE(called.mid(0, 14), (QStringList{"7", "29", "74", "68", "28", "123", "30", "123", "29", "28", "112",
                                                 "114", "78", "44"}));
        QCOMPARE(called.last(), QString("29"));
        // The access code written by init must not reach the journal. Joining with line breaks
        // keeps digits of neighbouring entries from forming it by accident.
        QVERIFY(!DeviceDrivers::stix1cJournal().join('\n').contains("0000"));
        // With no check registered, value(0) gives an empty one, so the next verification fails
        // instead of reading past the end.
        const DeviceDrivers::TRegisteredCheck check = DeviceDrivers::stix1cChecks().value(0);
        QVERIFY2(check.lines.contains("СФОРМИРОВАНО KUMBREX") && check.lines.contains("2) Чай"),
                 qPrintable(check.lines.join('\n')));
    }

    // A return opens with 45, registers with 48 and closes with the order's sum from the client, unsigned.
    void cash_return_data() { TestDatabase::addKinds(); }
    void cash_return()
    {
        FISCAL_FIXTURE_OPEN(1);
        fr_port_driver = DeviceDrivers::createStix1c();
        order_header_struct sale;
        QVERIFY(fiscal.order(sale, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(sale), QString("ok"));
        // The sale has to be paid first to have something to return. Its calls and check are
        // dropped here, so what follows sees the return alone.
        DeviceDrivers::clearStix1c();
        order_header_struct refund = sale;
        QVERIFY(fiscal.refund(refund) > 0);
        QCOMPARE(FiscalFixture::pay(refund, "return"), QString("ok"));
        const QStringList journal = DeviceDrivers::stix1cJournal();
        QVERIFY(journal.contains("45") && journal.contains("48") && journal.contains("43  950"));
        // 44 and 49 appear in the journal of a cash sale, so their absence shows that the return
        // did not take the sale's path.
        QVERIFY(!journal.contains("44") && !journal.contains("49"));
        QCOMPARE(DeviceDrivers::stix1cChecks().value(0).operation, QString("return"));
    }
};

KUMBREX_TEST_MAIN(TestPortRegister)
#include "tst_port_register.moc"
