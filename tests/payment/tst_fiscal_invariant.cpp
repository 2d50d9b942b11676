#include "FiscalFixture.h"
#include "TestEnvironment.h"

#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QtTest>

using Pay = FiscalFixture::Pay;

namespace {

const QString warning = QStringLiteral("Проверьте последний чек на ФР перед повторной оплатой!");

// One order of the table and what became of it.
struct TPaidOrder
{
    order_header_struct header;
    QString operation = "sale";
    bool fiscal = true;   // a check is due for it
    QString answer;
    bool committed = false;
};

}

// The payment invariant on both kinds and both registers: an order paid as the order screen pays it, committed
// only on "ok", has its one check on the register; a rolled-back one has none, unless the link was lost after the
// close, whose answer warns. Each switch of the register, then the same orders again once it is cleared.
class TestFiscalInvariant : public QObject
{
    Q_OBJECT

private slots:
    void invariant_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fr");
        QTest::addColumn<QStringList>("switches");   // key=value of the register's group
        QTest::addColumn<bool>("commits");   // the fiscal orders commit under the switch
        QTest::addColumn<int>("warned");
        const QList<std::tuple<int, QString, QString, QStringList>> registers = {
            {0, "Shtrih-M", "CloseCheck", {"Sale", "ReturnSale"}}, {2, "ATOL", "Delivery", {"Registration", "Return"}}};
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &[fr, name, close, positions] : registers) {
                const auto row = [&](const QString &what) -> QTestData & { return TestDatabase::newRow(kind, name + ", " + what); };
                row("no switch") << fr << QStringList{} << true << 0;
                row("close refused") << fr << QStringList{close + "_code=1"} << false << 0;
                row("close raises") << fr << QStringList{close + "_error=Сбой обмена"} << false << 0;
                row("position refused") << fr << QStringList{positions[0] + "_code=1", positions[1] + "_code=1"}
                                        << false << 0;
                row("paper out after the close") << fr << QStringList{"paper_out=1"} << true << 0;
                row("link lost after the close") << fr << QStringList{"link_lost=1"} << false << 1;
                row("an item line fails") << fr << QStringList{"line_error=Суп"} << true << 0;
            }
    }
    void invariant()
    {
        QFETCH(int, fr);
        QFETCH(QStringList, switches);
        QFETCH(bool, commits);
        QFETCH(int, warned);
        FISCAL_FIXTURE_OPEN(fr);
        const QString driver = fr == 0 ? DeviceDrivers::drvFR : DeviceDrivers::fprnM45;
        QList<TPaidOrder> orders;
        for (const Pay pay : {Pay::cash, Pay::card, Pay::mixed, Pay::other}) {
            TPaidOrder order;
            QVERIFY(fiscal.order(order.header, pay) > 0);
            // ATOL refuses a mixed payment: it never commits, so never has a check.
            order.fiscal = pay != Pay::other && !(fr == 2 && pay == Pay::mixed);
            orders << order;
        }
        TPaidOrder refund;
        refund.operation = "return";
        QVERIFY(fiscal.refund(refund.header) > 0);
        orders << refund;
        for (const QString &setting : switches)
            DeviceDrivers::setSetting(driver, setting.section('=', 0, 0), setting.section('=', 1));
        int warnings = 0;
        for (TPaidOrder &order : orders) {
            order.answer = FiscalFixture::pay(order.header, order.operation);
            order.committed = order.answer == "ok";
            QCOMPARE(fiscal.paid(order.header.id), order.committed);
            warnings += order.answer.endsWith(warning) ? 1 : 0;
            if (order.fiscal)
                QVERIFY2(order.committed == commits, qPrintable(order.answer));
        }
        QCOMPARE(warnings, warned);
        DeviceDrivers::clearSettings();
        for (TPaidOrder &order : orders)
            if (!order.committed) {
                order.answer = FiscalFixture::pay(order.header, order.operation);
                order.committed = order.answer == "ok";
                QVERIFY2(order.committed || !order.fiscal, qPrintable(order.answer));
            }
        int due = warnings;
        for (const TPaidOrder &order : orders)
            due += order.fiscal && order.committed ? 1 : 0;
        const QList<DeviceDrivers::TRegisteredCheck> checks = DeviceDrivers::registeredChecks(driver);
        QCOMPARE(checks.size(), due);
        QCOMPARE(checks.last().operation, QString("return"));
    }
};

KUMBREX_TEST_MAIN(TestFiscalInvariant)
#include "tst_fiscal_invariant.moc"
