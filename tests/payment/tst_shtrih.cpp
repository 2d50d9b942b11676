/*
 * Pays orders against a simulated cash register and judges each payment by the calls the driver
 * received, the checks the register holds and the messages shown to the user. Most tests open the
 * fixture, save an order, pay it and then read the journal through the small helpers, which fetch
 * it anew at each call. ecr_modes() goes without the fixture and creates and frees the print
 * module and driver itself. Registry settings and the screen log outlast a test, so init() resets
 * them before each data row.
 */
#include "FiscalFixture.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QtTest>

using Pay = FiscalFixture::Pay;

namespace {

// The journal in order of arrival: a method call appears as its bare name, such as "Sale", and a
// property set as "Name=value". Tests rely on this order to check what came before what.
QStringList received()
{
    return DeviceDrivers::receivedMembers(DeviceDrivers::drvFR);
}

// Holds just the checks that were completed, oldest first. A check that was cancelled or a
// non-fiscal receipt doesn't appear here.
QList<DeviceDrivers::TRegisteredCheck> checks()
{
    return DeviceDrivers::registeredChecks(DeviceDrivers::drvFR);
}

// The value last given to the member: "950" of "Price=950".
QString value_of(const QString &member)
{
    // The pattern is anchored and ends in "=", so only sets of exactly this member match. A member
    // that was never set gives an empty string. section() keeps everything after the first "=", so
    // "StringForPrinting=Сертификат=200" yields "Сертификат=200".
    const QStringList sets = received().filter(QRegularExpression("^" + member + "="));
    return sets.isEmpty() ? QString() : sets.last().section('=', 1);
}

// "1:300,2:500": the pay types and sums of a mixed payment.
arr_pay_type shares(const QString &text)
{
    arr_pay_type types;
    // Rows of the same type are kept apart: "1:300,1:200,2:500" gives three entries, two of them
    // of type 1. Adding them up is left to the payment code under test.
    for (const QString &share : text.split(',', Qt::SkipEmptyParts))
        types.append({share.section(':', 0, 0).toInt(), share.section(':', 1).toDouble(), 0});
    return types;
}

}

// The Shtrih-M register's checks of orders of the order store, both kinds, read from the simulated register's
// journal: what it was given, what it printed and the checks it registered.
class TestShtrih : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TScreenLog::instance().clear();
        // refund() sets the tax group and non_fiscal_receipt() the money box setting; without this
        // reset they would carry over into the tests that follow.
        set_registry_value("tax_shtrih", QString());
        set_registry_value("open_money_box", QString());
    }

    // The position and the payment of each class of fiscal check, the check's lines as registered.
    void pay_forms_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pay");
        QTest::addColumn<double>("tea");
        QTest::addColumn<QString>("payTypes");   // instead of the fixture's mixed payment
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("lines");   // in the check after its head
        for (const QString &kind : TestDatabase::kinds()) {
            // The soup is 2 x 400 = 800 and the tea 150, so the price is 950. Summ1 is the 1000
            // handed over, not the amount due.
            TestDatabase::newRow(kind, "cash 950, 1000 given")
                << int(Pay::cash) << 150.0 << "" << QStringList{"Price=950", "Summ1=1000", "Summ2=0", "Tax1=0"}
                << QStringList{};
            TestDatabase::newRow(kind, "card") << int(Pay::card) << 150.0 << ""
                                               << QStringList{"Price=950", "Summ1=0", "Summ2=950"} << QStringList{};
            // The tea costs 200 here, so the order comes to 1000. The certificate's 200 stays out
            // of the fiscal sum, leaving a price of 300 + 500 = 800, and is only printed as a text
            // line.
            TestDatabase::newRow(kind, "mixed 300 cash, 500 card, 200 certificate")
                << int(Pay::mixed) << 200.0 << "" << QStringList{"Price=800", "Summ1=300", "Summ2=500"}
                << QStringList{"Типы оплаты:", "Сертификат=200"};
            // Both cash rows end up in one sum, 300 + 200 = 500. With no certificate the price is
            // the full 1000 and only the heading of the pay types is printed.
            TestDatabase::newRow(kind, "mixed with two cash rows")
                << int(Pay::mixed) << 200.0 << "1:300,1:200,2:500"
                << QStringList{"Price=1000", "Summ1=500", "Summ2=500"} << QStringList{"Типы оплаты:"};
        }
    }
    void pay_forms()
    {
        QFETCH(int, pay);
        QFETCH(double, tea);
        QFETCH(QString, payTypes);
        QFETCH(QStringList, given);
        QFETCH(QStringList, lines);
        FISCAL_FIXTURE_OPEN(0);
        order_header_struct header;
        QVERIFY(fiscal.order(header, Pay(pay), 0, 0, tea) > 0);
        // Replaced after the order is saved and before the payment reads the header.
        if (!payTypes.isEmpty())
            header.payTypes = shares(payTypes);
        QCOMPARE(FiscalFixture::pay(header), QString("ok"));
        QVERIFY(fiscal.paid(header.id));
        // Rebuilds "Name=value" from the last value given, so a failure shows the member's name
        // next to both values.
        for (const QString &set : given)
            QCOMPARE(set.section('=', 0, 0) + "=" + value_of(set.section('=', 0, 0)), set);
        // The whole order goes to the register as one position of quantity 1, priced at the total.
        // The dishes reach the check only as printed text.
        QVERIFY(received().contains("StringForPrinting=Чек") && received().contains("Sale")
                && received().contains("Department=1") && received().contains("Quantity=1"));
        // The connection must be given up as the last step of a payment.
        QCOMPARE(received().last(), QString("Disconnect"));
        const QList<DeviceDrivers::TRegisteredCheck> registered = checks();
        QCOMPARE(registered.size(), 1);
        QCOMPARE(registered[0].operation, QString("sale"));
        QCOMPARE(registered[0].total, value_of("Price").toDouble());
        const QStringList &printed = registered[0].lines;
        QCOMPARE(printed.mid(0, 1), QStringList{"СФОРМИРОВАНО KUMBREX"});
        // Only the start is compared, since the rest of this line isn't fixed by the test.
        QVERIFY2(printed.value(1).startsWith("Чек №1 "), qPrintable(printed.value(1)));
        QCOMPARE(printed.mid(2, 6),
                 QStringList({"Спасибо за визит!", "Сотрудник: ", " Иванова", "Клиент: ", " ", "1) Суп"}));
        // The line is filled with dots to 32 characters: "2 x 400" takes 7 and "800" takes 3,
        // which leaves 22 dots.
        QVERIFY2(printed[8].startsWith("2 x 400") && printed[8].endsWith(".800") && printed[8].size() == 32,
                 qPrintable(printed[8]));
        QCOMPARE(printed[9], QString("2) Чай"));
        // Everything from index 11 on must equal the row's expected lines, so a stray extra line
        // fails as well.
        QCOMPARE(printed.mid(11), lines);
        QVERIFY(seam.shown.isEmpty());
    }

    // The refund of the cash sale: ReturnSale of the total paid back in cash, with the sale's tax group.
    void refund_data() { TestDatabase::addKinds(); }
    void refund()
    {
        FISCAL_FIXTURE_OPEN(0);
        set_registry_value("tax_shtrih", "1");
        order_header_struct sale;
        // The sale has to be paid first, as the refund is made from it.
        QVERIFY(fiscal.order(sale, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(sale), QString("ok"));
        order_header_struct refund;
        QVERIFY(fiscal.refund(refund) > 0);
        QCOMPARE(FiscalFixture::pay(refund, "return"), QString("ok"));
        // value_of() returns the newest set, so these are the refund's figures, not the sale's:
        // the 950 paid back, not a sum handed over.
        QCOMPARE(value_of("Price"), QString("950"));
        QCOMPARE(value_of("Summ1"), QString("950"));
        const QStringList members = received();
        // ReturnSale takes no arguments and works from the properties set before it, so the tax
        // group has to be in place by the time of the call.
        QCOMPARE(members[members.lastIndexOf("ReturnSale") - 1], QString("Tax1=1"));
        const QList<DeviceDrivers::TRegisteredCheck> registered = checks();
        QCOMPARE(registered.size(), 2);
        QCOMPARE(registered[1].operation, QString("return"));
        QCOMPARE(registered[1].cash, 950.0);
        // The register also writes its journal to a file; the refund must be found there as a call
        // and as a registered check with its printed head.
        QFile log(DeviceDrivers::registerLogPath(DeviceDrivers::drvFR));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains("ReturnSale\n") && logged.contains("registered return total=950 cash=950 card=0\n"
                                                                      "  СФОРМИРОВАНО KUMBREX\n"),
                 qPrintable(logged.right(2000)));
    }

    // The service line pair of a check; no staff lines once every line went to the kitchen.
    void service_and_staff_data() { TestDatabase::addKinds(); }
    void service_and_staff()
    {
        FISCAL_FIXTURE_OPEN(0);
        order_header_struct header;
        QVERIFY(fiscal.order(header, Pay::card, 0, 10) > 0);
        // Marks every line as printed before the payment, which is what drops the staff lines that
        // pay_forms() expects.
        QVERIFY(database.exec("UPDATE t_order SET printed=1"));
        QCOMPARE(FiscalFixture::pay(header), QString("ok"));
        const QStringList printed = checks().value(0).lines;
        QVERIFY2(!printed.contains("Сотрудник: "), qPrintable(printed.join("\n")));
        // 10% of 950 is 95. The amount line is again 32 wide: 6 characters, 24 dots and 2
        // characters.
        QVERIFY2(printed.contains("Обслуживание, 10%") && printed.contains("1 x 95" + QString(24, '.') + "95"),
                 qPrintable(printed.join("\n")));
        // The card is charged for the order and the service together, 950 + 95 = 1045.
        QCOMPARE(value_of("Summ2"), QString("1045"));
    }

    // Paid by a type without a check: the non-fiscal receipt, a wide total, fed and cut; a drawer that fails to
    // open changes nothing.
    void non_fiscal_receipt_data() { TestDatabase::addKinds(); }
    void non_fiscal_receipt()
    {
        FISCAL_FIXTURE_OPEN(0);
        set_registry_value("open_money_box", "1");
        // Makes OpenDrawer fail during the payment, which must still return "ok" and show no
        // message.
        DeviceDrivers::setSetting(DeviceDrivers::drvFR, "OpenDrawer_error", "Ящик заклинило");
        order_header_struct header;
        QVERIFY(fiscal.order(header, Pay::other) > 0);
        QCOMPARE(FiscalFixture::pay(header), QString("ok"));
        QVERIFY(fiscal.paid(header.id));
        QVERIFY(checks().isEmpty());
        const QStringList members = received();
        const qsizetype total = members.indexOf("StringForPrinting=ИТОГ: 950");
        QVERIFY2(total > 0, qPrintable(members.join("\n")));
        // The seven entries after the total must follow in exactly this order. StringQuantity and
        // CutType are set ahead of the calls that use them, and Disconnect still comes although
        // the drawer failed just before it.
        QCOMPARE(members.mid(total + 1, 7), QStringList({"PrintWideString", "StringQuantity=6", "FeedDocument",
                                                         "CutType=true", "CutCheck", "OpenDrawer", "Disconnect"}));
        QVERIFY(!members.contains("Sale") && !members.contains("CloseCheck"));
        QVERIFY(members.contains("StringForPrinting=Цена*Кол-во=Сумма")
                && members.contains("StringForPrinting=1) Суп"));
        const QStringList lines = members.filter(QRegularExpression("^StringForPrinting="));
        // Looks at the printed text alone, where a blank line has to stand directly above the
        // total.
        QCOMPARE(lines[lines.indexOf("StringForPrinting=ВСЕГО: 950") - 1], QString("StringForPrinting="));
        QVERIFY(seam.shown.isEmpty());
    }

    // The status by the register's mode: what it does and answers.
    void ecr_modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("actions");
        // In the two ready modes the status prints a blank line and continues printing before it
        // answers checkFR_OK.
        const QStringList empty_line = {"StringForPrinting=", "PrintString", "ContinuePrint"};
        QTest::newRow("shift open") << 2 << "checkFR_OK" << empty_line;
        QTest::newRow("shift closed") << 4 << "checkFR_OK" << empty_line;
        QTest::newRow("12") << 12 << "Повторите попытку." << QStringList{"ContinuePrint"};
        QTest::newRow("88") << 88 << "Повторите попытку." << QStringList{"ContinuePrint"};
        QTest::newRow("113") << 113 << "" << QStringList{"CutCheck"};
        QTest::newRow("another mode") << 7 << "" << QStringList{};
    }
    void ecr_modes()
    {
        QFETCH(int, mode);
        QFETCH(QString, answer);
        QFETCH(QStringList, actions);
        // Empties the journal, so that the members read below come from this one status call.
        DeviceDrivers::clearRegister(DeviceDrivers::drvFR);
        DeviceDrivers::setSetting(DeviceDrivers::drvFR, "ecr_mode", mode);
        // getFRstatus() works on the global driver, so both objects must exist before the call;
        // the end of the test frees them again.
        DM_PRINT = new TDM_PRINT;
        drv_fr = DeviceDrivers::createDrvFR();
        QCOMPARE(DM_PRINT->getFRstatus(), answer);
        const QStringList members = received();
        QCOMPARE(members.mid(0, 2), QStringList({"Connect", "GetShortECRStatus"}));
        // The actions must be the whole of what lies between the status read and Disconnect. For
        // mode 7 that is nothing at all.
        QCOMPARE(members.mid(2), actions + QStringList{"Disconnect"});
        drv_fr.reset();
        delete DM_PRINT;
        DM_PRINT = nullptr;
        // Lifts the forced mode, which would otherwise stay in effect for later tests.
        DeviceDrivers::clearSettings();
    }

    // A check paid short is refused and stays open: the status cancels it and asks to try again; the next status
    // finds the register ready.
    void open_check_data() { TestDatabase::addKinds(); }
    void open_check()
    {
        FISCAL_FIXTURE_OPEN(0);
        drv_fr->Connect();
        drv_fr->setPrice(10);
        drv_fr->setQuantity(1);
        QCOMPARE(drv_fr->Sale(), 0);
        drv_fr->setSumm1(9);
        // 9 is paid for a position of 10 x 1, so the register refuses with code 69 and the check
        // remains open, seen as mode 8 below.
        QCOMPARE(drv_fr->CloseCheck(), 69);
        QCOMPARE(drv_fr->GetShortECRStatus(), 0);
        QCOMPARE(drv_fr->ECRMode(), 8);
        // getFRstatus() makes a connection of its own, so the one opened by hand is closed first.
        drv_fr->Disconnect();
        QCOMPARE(DM_PRINT->getFRstatus(), QString("Повторите попытку."));
        QVERIFY(received().contains("CancelCheck"));
        QCOMPARE(DM_PRINT->getFRstatus(), QString("checkFR_OK"));
        order_header_struct header;
        QVERIFY(fiscal.order(header, Pay::card) > 0);
        QCOMPARE(FiscalFixture::pay(header), QString("ok"));
        // Only the card payment was registered; the cancelled check left nothing behind.
        QCOMPARE(checks().size(), 1);
        QCOMPARE(checks()[0].total, 950.0);
    }

    // 24 hours after the shift's first sale: a fiscal payment rolls back with the register's text, a payment
    // without a check stands with its message.
    void shift_over_data() { TestDatabase::addKinds(); }
    void shift_over()
    {
        FISCAL_FIXTURE_OPEN(0);
        QDateTime clock = QDateTime::currentDateTime();
        // The clock is captured by reference, so moving the local variable later moves the
        // register's time too.
        DeviceDrivers::setRegisterClock([&clock] { return clock; });
        order_header_struct first;
        QVERIFY(fiscal.order(first, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(first), QString("ok"));
        // 86400 + 60 seconds, one minute past the limit counted from the sale above.
        clock = clock.addSecs(24 * 3600 + 60);
        const QString over = "Смена на ФР кончилась! 24 часа с момента первой продажи истекли! Необходимо снять "
                             "отчет с гашением или закрыть смену!";
        order_header_struct second;
        QVERIFY(fiscal.order(second, Pay::card) > 0);
        // The payment hands back the register's own text in place of "ok", and the order stays
        // unpaid. The user sees the same text with a prefix.
        QCOMPARE(FiscalFixture::pay(second), over);
        QVERIFY(!fiscal.paid(second.id));
        QCOMPARE(shown_texts(seam), QStringList{"Ошибка при печати на ФР: " + over});
        order_header_struct other;
        QVERIFY(fiscal.order(other, Pay::other) > 0);
        // This payment needs no fiscal check, so the failed print costs only the paper: the order
        // is stored as paid and the user is told.
        QCOMPARE(FiscalFixture::pay(other), QString("ok"));
        QVERIFY(fiscal.paid(other.id));
        QCOMPARE(shown_texts(seam).last(), QString("Счет был сохранен, но чек не распечатался!"));
        QCOMPARE(checks().size(), 1);
    }

    // An item line that fails is reported and passed over; the check is registered.
    void failing_item_line_data() { TestDatabase::addKinds(); }
    void failing_item_line()
    {
        FISCAL_FIXTURE_OPEN(0);
        // Makes the register fail on the line that contains this text, here "2) Чай", while the
        // soup's line goes through.
        DeviceDrivers::setSetting(DeviceDrivers::drvFR, "line_error", "Чай");
        order_header_struct header;
        QVERIFY(fiscal.order(header, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(header), QString("ok"));
        const QString failure = "FR LIGHT SHTRIH: печать товара Ошибка печати строки: 2) Чай";
        // One message in all, so the failure is reported once and nothing else in the payment
        // complains.
        QCOMPARE(shown_texts(seam), QStringList{failure});
        // The same text must be in the screen log, which init() emptied, so it can only stem from
        // this test.
        QVERIFY(TScreenLog::instance().lines().join("\n").contains(failure));
        const QStringList printed = checks().value(0).lines;
        QVERIFY(printed.contains("1) Суп") && !printed.contains("2) Чай"));
    }
};

KUMBREX_TEST_MAIN(TestShtrih)
#include "tst_shtrih.moc"
