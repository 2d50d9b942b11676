#include "FiscalFixture.h"
#include "TestEnvironment.h"

#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "orders/U_ORDER_SLOTS.h"
#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QtTest>

// The fiscal dispatcher on orders of the order store, both kinds: when a check is needed at all and which register
// kind takes it.
class TestFiscalDispatch : public QObject
{
    Q_OBJECT

    static bool untouched()
    {
        return DeviceDrivers::receivedMembers(DeviceDrivers::drvFR).isEmpty()
               && DeviceDrivers::receivedMembers(DeviceDrivers::fprnM45).isEmpty();
    }

private slots:
    // Without fiscal registration every kind answers "ok", also none chosen, and no device hears of it.
    void without_registration_data() { TestDatabase::addKinds(); }
    void without_registration()
    {
        FISCAL_FIXTURE_OPEN(0);
        use_FR = 0;
        for (const int kind : {-1, 0, 2, 3, 99, 100, 5}) {
            which_fr_use = kind;
            order_header_struct header;
            QVERIFY(fiscal.order(header, FiscalFixture::Pay::cash) > 0);
            QCOMPARE(FiscalFixture::pay(header), QString("ok"));
            QVERIFY(fiscal.paid(header.id));
        }
        QVERIFY(untouched());
        QVERIFY(seam.shown.isEmpty());
    }

    // The flag counts for the payment just taken: a sale it marks answers "ok" unregistered even with the register
    // not ready, and a refund after it registers; the flag is 0 after each call.
    void non_fiscal_payment_flag_data() { TestDatabase::addKinds(); }
    void non_fiscal_payment_flag()
    {
        FISCAL_FIXTURE_OPEN(0);
        DeviceDrivers::setSetting(DeviceDrivers::drvFR, "Connect_error", "Порт занят");
        order_header_struct sale;
        QVERIFY(fiscal.order(sale, FiscalFixture::Pay::cash) > 0);
        non_fiscal_payment = 1;
        QCOMPARE(FiscalFixture::pay(sale), QString("ok"));
        QCOMPARE(non_fiscal_payment, 0);
        QVERIFY(untouched());
        DeviceDrivers::clearSettings();
        order_header_struct refund;
        QVERIFY(fiscal.refund(refund) > 0);
        non_fiscal_payment = 1;
        QCOMPARE(FiscalFixture::pay(refund, "return"), QString("ok"));
        QCOMPARE(non_fiscal_payment, 0);
        const QList<DeviceDrivers::TRegisteredCheck> checks = DeviceDrivers::registeredChecks(DeviceDrivers::drvFR);
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks[0].operation, QString("return"));
        QCOMPARE(checks[0].total, 950.0);
        QVERIFY(seam.shown.isEmpty());
    }

    // Kinds that register nothing here: each answer is shown after "Ошибка при печати на ФР: " and rolls back.
    void other_kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fr");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("messages");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "none chosen")
                << -1 << "err"
                << QStringList{"Не выбран Фискальный принтер для работы!", "Ошибка при печати на ФР: err"};
            TestDatabase::newRow(kind, "unknown kind") << 5 << "" << QStringList{"Ошибка при печати на ФР: "};
            TestDatabase::newRow(kind, "online fiscal library")
                << 99 << "Не удалось загрузить библиотеку WEB_Kassa.dll"
                << QStringList{"Ошибка при печати на ФР: Не удалось загрузить библиотеку WEB_Kassa.dll"};
            TestDatabase::newRow(kind, "print-driver library") << 100 << "" << QStringList{"Ошибка при печати на ФР: "};
        }
    }
    void other_kinds()
    {
        QFETCH(int, fr);
        QFETCH(QString, result);
        QFETCH(QStringList, messages);
        FISCAL_FIXTURE_OPEN(fr);
        register_print_slots();
        order_header_struct header;
        QVERIFY(fiscal.order(header, FiscalFixture::Pay::card) > 0);
        QCOMPARE(print_fiscal_check_slot(header.id, "sale"), result);
        QCOMPARE(shown_texts(seam), messages);
        QCOMPARE(FiscalFixture::pay(header), result);
        QVERIFY(!fiscal.paid(header.id));
        QVERIFY(untouched());
        print_fiscal_check_slot = nullptr;
    }
};

KUMBREX_TEST_MAIN(TestFiscalDispatch)
#include "tst_fiscal_dispatch.moc"
