/*
 * Pays orders through the payment code and compares what reaches a simulated register at three
 * levels: the members it received, the checks it registered and the paper it printed. Most tests
 * open a fixture on each database kind, build an order, pay it and then read those journals. The
 * journals grow over a test, so a test with several payments looks only at the part after the last
 * status check or picks checks by index. Registry values and globals such as round_sale and
 * use_micro_f steer the payment code, and they are reset before and after each test.
 */
#include "FiscalFixture.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "payment/AtolRegister.h"
#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QtTest>

using Pay = FiscalFixture::Pay;

namespace {

// Members come in the order received: a property set reads "Price=950", a method call is its bare
// name.
QStringList received()
{
    return DeviceDrivers::receivedMembers(DeviceDrivers::fprnM45);
}

QList<DeviceDrivers::TRegisteredCheck> checks()
{
    return DeviceDrivers::registeredChecks(DeviceDrivers::fprnM45);
}

// The members given after the last status check: GetStatus, then the register let go.
QStringList after_status()
{
    const QStringList members = received();
    // For DeviceEnabled=true, GetStatus, DeviceEnabled=false, Password=30 the index found is 1,
    // and the list starts at 3 with the password. The last status check is taken because each
    // payment makes one of its own.
    return members.mid(members.lastIndexOf("GetStatus") + 2);
}

// Opens a sale check on the register and leaves it open.
void open_check()
{
    drv_atol->setDeviceEnabled(true);
    drv_atol->setPassword("30");
    drv_atol->setMode(1);
    QCOMPARE(drv_atol->SetMode(), 0);
    drv_atol->setPrice(10);
    drv_atol->setQuantity(1);
    QCOMPARE(drv_atol->Registration(), 0);
    // Letting the device go does not close the check, so the next status check finds it open.
    drv_atol->setDeviceEnabled(false);
}

}

// The ATOL register's checks of orders of the order store, both kinds, read from the simulated register's journal.
class TestAtol : public QObject
{
    Q_OBJECT

private slots:
    // The screen log is emptied too, since a test searches it for the register's answer.
    void init()
    {
        TScreenLog::instance().clear();
        for (const char *name : {"elvis_div_sum", "enbl_atol_nds", "edt_indx_nds"})
            set_registry_value(name, QString());
        round_sale = 0;
        use_micro_f = 0;
    }

    // Keeps a test's settings from outliving it, and drops the second driver so that micro-F again
    // has no register.
    void cleanup()
    {
        init();
        drv_micro_f.reset();
    }

    // The four amount forms of Price, from the absolute amount.
    void amount_forms_data()
    {
        QTest::addColumn<int>("round");
        QTest::addColumn<QString>("div");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("price");
        // Dividing by 100 still leaves two decimals: 1234.56 becomes 12.3456 and is sent as 12.35,
        // with either value of round.
        QTest::newRow("whole, in hundreds") << 1 << "1" << 1234.56 << 12.35;
        QTest::newRow("whole") << 1 << "0" << 1234.56 << 1235.0;
        QTest::newRow("cents, in hundreds") << 0 << "1" << 1234.56 << 12.35;
        // An empty setting works like "0": no division, only rounding to cents.
        QTest::newRow("cents") << 0 << "" << 1234.567 << 1234.57;
        QTest::newRow("a return's negative sum") << 0 << "" << -950.0 << 950.0;
        // A tie goes to the even neighbour, so 300.5 gives 300 where rounding half up would give
        // 301.
        QTest::newRow("half to even") << 1 << "" << 300.5 << 300.0;
    }
    void amount_forms()
    {
        QFETCH(int, round);
        QFETCH(QString, div);
        QFETCH(double, amount);
        QFETCH(double, price);
        round_sale = round;
        set_registry_value("elvis_div_sum", div);
        QCOMPARE(TAtolRegister::amount(amount), price);
    }

    // Cash, card and the refund: the position, the sum paid, the close type and the check registered.
    void fiscal_checks_data() { TestDatabase::addKinds(); }
    void fiscal_checks()
    {
        FISCAL_FIXTURE_OPEN(2);
        // The two settings work together: with the first on, the index 4 is sent as TaxTypeNumber
        // before the registration.
        set_registry_value("enbl_atol_nds", "1");
        set_registry_value("edt_indx_nds", "4");
        order_header_struct cash;
        QVERIFY(fiscal.order(cash, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(cash), QString("ok"));
        QStringList members = after_status();
        QCOMPARE(members.mid(0, 5), QStringList({"DeviceEnabled=true", "Password=30", "Mode=1", "SetMode",
                                                 "Caption=СФОРМИРОВАНО KUMBREX"}));
        // The whole order is registered as one position of 950. Its items go to the register only
        // as caption text, like the soup line checked next.
        const qsizetype position = members.indexOf("Name=Чек");
        QCOMPARE(members.mid(position, 6), QStringList({"Name=Чек", "Price=950", "Quantity=1", "Department=1",
                                                        "TaxTypeNumber=4", "Registration"}));
        QVERIFY(members.contains("Caption=1) Суп"));
        // Price is used twice in a check: 950 for the position and here 1000, the cash handed
        // over. TypeClose is 0 for cash and 1 for card.
        QCOMPARE(members.mid(members.indexOf("Delivery") - 4),
                 QStringList({"Price=1000", "Caption=", "PrintString", "TypeClose=0", "Delivery",
                              "DeviceEnabled=false"}));
        order_header_struct card;
        QVERIFY(fiscal.order(card, Pay::card) > 0);
        QCOMPARE(FiscalFixture::pay(card), QString("ok"));
        QVERIFY(after_status().contains("TypeClose=1"));
        order_header_struct refund;
        QVERIFY(fiscal.refund(refund) > 0);
        QCOMPARE(FiscalFixture::pay(refund, "return"), QString("ok"));
        members = after_status();
        QVERIFY(members.contains("Return") && !members.contains("Registration"));
        // A refund sets Price once, for the position; no sum paid follows as it does in a cash
        // sale.
        QCOMPARE(members.filter(QRegularExpression("^Price=")), QStringList{"Price=950"});
        // The journal was not cleared between payments, so the index is the order of paying: cash,
        // card, refund.
        const QList<DeviceDrivers::TRegisteredCheck> registered = checks();
        QCOMPARE(registered.size(), 3);
        QCOMPARE(registered[0].cash, 1000.0);
        QCOMPARE(registered[1].card, 950.0);
        QCOMPARE(registered[2].operation, QString("return"));
        QCOMPARE(registered[2].cash, 950.0);
        const QStringList &lines = registered[0].lines;
        QCOMPARE(lines.mid(0, 1), QStringList{"СФОРМИРОВАНО KUMBREX"});
        // The amount is set to the right with dots: 7 characters, 12 dots and 3 more make a line
        // of 22.
        QVERIFY2(lines.contains("2) Чай") && lines.filter(QRegularExpression("^2 x 400\\.{12}800$")).size() == 1,
                 qPrintable(lines.join("\n")));
        QVERIFY(seam.shown.isEmpty());
    }

    // A mixed payment is refused after the status check only; with micro-F the check has no item lines.
    void mixed_and_micro_f_data() { TestDatabase::addKinds(); }
    void mixed_and_micro_f()
    {
        FISCAL_FIXTURE_OPEN(3);
        order_header_struct mixed;
        QVERIFY(fiscal.order(mixed, Pay::mixed) > 0);
        const QString refused = "Нельзя оплатить чек смешанным типом оплаты используя ФР АТОЛЛ";
        QCOMPARE(FiscalFixture::pay(mixed), refused);
        QVERIFY(!fiscal.paid(mixed.id));
        // The complete journal, not after_status(): no password, mode or text was sent, so nothing
        // was printed or opened.
        QCOMPARE(received(), QStringList({"DeviceEnabled=true", "GetStatus", "DeviceEnabled=false"}));
        QCOMPARE(shown_texts(seam), QStringList{"Ошибка при печати на ФР: " + refused});
        use_micro_f = 1;
        order_header_struct card;
        QVERIFY(fiscal.order(card, Pay::card, 0, 10) > 0);
        QCOMPARE(FiscalFixture::pay(card), QString("ok"));
        // The refused order registered nothing, so the first check is the card's; value(0) gives
        // an empty one if there is none.
        const QStringList lines = checks().value(0).lines;
        // contains() compares whole lines, while filter() finds the word anywhere in a line.
        QVERIFY2(lines.size() == 8 && lines.contains("Сотрудник: ") && !lines.contains("1) Суп")
                     && lines.filter("Обслуживание").isEmpty(),
                 qPrintable(lines.join("\n")));
    }

    // A check left open is cancelled by the status check; a wrong mode password is the register's answer.
    void open_check_and_password_data() { TestDatabase::addKinds(); }
    void open_check_and_password()
    {
        FISCAL_FIXTURE_OPEN(2);
        open_check();
        QCOMPARE(DM_PRINT->getFR_ATOLstatus(drv_atol.get()), QString("checkFR_OK"));
        QCOMPARE(drv_atol->CheckState(), 0);
        // The check was cancelled and not closed: it left no registered check behind.
        QVERIFY(checks().isEmpty());
        open_check();
        set_registry_value("atol_mode_password", "12");
        QCOMPARE(DM_PRINT->getFR_ATOLstatus(drv_atol.get()), QString("-3809 Неверный пароль"));
        // The device is let go on the failing path as well.
        QVERIFY(!drv_atol->DeviceEnabled());
        // Drops the check left open above, so the payment meets the wrong password with nothing to
        // cancel. Its answer has a dot after the code, unlike the status check's.
        DeviceDrivers::clearRegister(DeviceDrivers::fprnM45);
        order_header_struct header;
        QVERIFY(fiscal.order(header, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(header), QString("-3809. Неверный пароль"));
        QVERIFY(!fiscal.paid(header.id));
        QVERIFY(checks().isEmpty());
        QCOMPARE(received().last(), QString("DeviceEnabled=false"));
    }

    // A type without a check: the non-fiscal receipt with its amounts rounded, four empty lines and a full cut.
    void non_fiscal_receipt_data() { TestDatabase::addKinds(); }
    void non_fiscal_receipt()
    {
        FISCAL_FIXTURE_OPEN(2);
        order_header_struct header;
        // The tea's 800 and 150.256 make 950.256, printed as 950.26.
        QVERIFY(fiscal.order(header, Pay::other, 0, 0, 150.256) > 0);
        QCOMPARE(FiscalFixture::pay(header), QString("ok"));
        QVERIFY(fiscal.paid(header.id));
        QVERIFY(checks().isEmpty());
        const QStringList paper = DeviceDrivers::fprnM45Journal();
        const qsizetype total = paper.indexOf("ВСЕГО: 950.26");
        // The index is tested first, so a missing total line fails the check before paper[total -
        // 1] is read.
        QVERIFY2(total > 0 && paper[total - 1] != "", qPrintable(paper.join("\n")));
        QCOMPARE(paper.mid(total + 1), QStringList({"ИТОГ: 950.26", "", "", "", "", "<cut>"}));
        QVERIFY(TScreenLog::instance().lines().join("\n").contains(") FR_ATOL:0 Ошибок нет"));
    }

    // The micro-F test check: one position of the sum in cents, closed by the type given.
    void micro_f()
    {
        // This test opens no fixture, so it prepares the register, the settings and DM_PRINT
        // itself, and deletes DM_PRINT at the end.
        DeviceDrivers::clearRegister(DeviceDrivers::fprnM45);
        DeviceDrivers::clearSettings();
        set_registry_value("atol_mode_password", "30");
        DM_PRINT = new TDM_PRINT;
        // Without a driver in drv_micro_f the call returns false.
        QVERIFY(!DM_PRINT->micro_F("Тест", 10000, 1, 0));
        drv_micro_f = DeviceDrivers::createFprnM45();
        // 10000 cents times 2 is 200.00, and type 1 closes the check as card.
        QVERIFY(DM_PRINT->micro_F("Тест", 10000, 2, 1));
        const QList<DeviceDrivers::TRegisteredCheck> registered = checks();
        QCOMPARE(registered.size(), 1);
        QCOMPARE(registered[0].total, 200.0);
        QCOMPARE(registered[0].card, 200.0);
        QVERIFY(received().contains("Name=Тест"));
        // Empties the journal so that the check registered above cannot hide whether the refused
        // call added one.
        DeviceDrivers::clearRegister(DeviceDrivers::fprnM45);
        set_registry_value("atol_mode_password", "12");
        QVERIFY(!DM_PRINT->micro_F("Тест", 10000, 1, 0));
        QVERIFY(checks().isEmpty());
        set_registry_value("atol_mode_password", QString());
        delete DM_PRINT;
        DM_PRINT = nullptr;
    }
};

KUMBREX_TEST_MAIN(TestAtol)
#include "tst_atol.moc"
