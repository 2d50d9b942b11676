/*
 * Runs DM_PRINT->FR_money for cash in and cash out and compares four results: the returned bool,
 * the operations the simulated register booked, the prompts shown and the members the driver
 * received. The register kind comes from the global which_fr_use, so a test sets that, and usually
 * a driver switch, before the call. Simulated devices, registry values and the screen log outlive
 * a single test, so setup and teardown reset them around each data row. One table covers the kinds
 * and their failures; two separate tests cover the log line and a check left open.
 */
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QtTest>

namespace {

// Settings are wiped along with both registers, because a switch such as CashInCome_code left by
// one row would make the next row fail.
void new_registers()
{
    DeviceDrivers::clearSettings();
    DeviceDrivers::clearRegister(DeviceDrivers::drvFR);
    DeviceDrivers::clearRegister(DeviceDrivers::fprnM45);
}

// Keeps the order and number of prompts, so comparing with a list also catches an extra or
// repeated message.
QStringList shown(const TPromptSeam &seam)
{
    QStringList texts;
    for (const TPromptShown &prompt : seam.shown)
        texts << prompt.text;
    return texts;
}

}

// Cash put into and taken out of the till on each register kind, read from the simulated registers: what they
// were given, the cash operations they registered and what the user was shown.
class TestFiscalCashMoney : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        new_registers();
        TScreenLog::instance().clear();
        // The ATOL row with mode_password 31 relies on this 30: the two differ, so SetMode is
        // refused there and accepted in the other ATOL rows.
        set_registry_value("atol_mode_password", "30");
        DM_PRINT = new TDM_PRINT;
        drv_fr = DeviceDrivers::createDrvFR();
        drv_atol = DeviceDrivers::createFprnM45();
    }

    void cleanup()
    {
        drv_fr.reset();
        drv_atol.reset();
        delete DM_PRINT;
        DM_PRINT = nullptr;
        // Back to -1, the value for which FR_money reports that no register is chosen.
        which_fr_use = -1;
        set_registry_value("atol_mode_password", QString());
        new_registers();
    }

    void operations_data()
    {
        // Each row must stream its values in this column order, and operations() fetches them by
        // the same names and types.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("switchKey");   // a switch of the kind's register
        QTest::addColumn<QString>("switchValue");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("given");   // members the register received, in this order
        const QString inFailed = "Ошибка при внесении денег... ";
        const QString outFailed = "Ошибка при изъятии денег... ";
        const QStringList shtrihIn{"StringForPrinting=СФОРМИРОВАНО KUMBREX", "StringForPrinting=Внесение денег в кассу",
                                   "Price=500", "Department=1", "Summ1=500", "CashInCome"};
        const QStringList atolIn{"Mode=1", "SetMode", "Caption=Внесение денег в кассу", "Summ=500", "CashInCome",
                                 "DeviceEnabled=false"};
        QTest::newRow("Shtrih-M in") << 0 << "in" << "" << "" << true << QStringList{"in 500"} << QStringList{}
                                     << shtrihIn;
        QTest::newRow("Shtrih-M out prints the same heading")
            << 0 << "out" << "" << "" << true << QStringList{"out 500"} << QStringList{}
            << QStringList{"StringForPrinting=Внесение денег в кассу", "Summ1=500", "CashOutCome"};
        // A _code switch makes the call return that number, shown as "Ошибка 70" after the prefix.
        // CashInCome still appears among the received members, yet nothing is booked.
        QTest::newRow("Shtrih-M refuses the operation")
            << 0 << "in" << "CashInCome_code" << "70" << false << QStringList{} << QStringList{inFailed + "Ошибка 70"}
            << shtrihIn;
        // An _error switch supplies the text itself, so the prompt ends with "Порт закрыт" instead
        // of a number.
        QTest::newRow("Shtrih-M driver fails") << 0 << "out" << "CashOutCome_error" << "Порт закрыт" << false
                                               << QStringList{} << QStringList{outFailed + "Порт закрыт"}
                                               << QStringList{"CashOutCome"};
        // The message lacks the cash prefix because the status check stops the operation before
        // the cash call.
        QTest::newRow("Shtrih-M not ready") << 0 << "in" << "Connect_code" << "-1" << false << QStringList{}
                                            << QStringList{"ФР: -1 Ошибка -1"} << QStringList{"Connect"};
        QTest::newRow("ATOL in") << 2 << "in" << "" << "" << true << QStringList{"in 500"} << QStringList{} << atolIn;
        QTest::newRow("ATOL out") << 3 << "out" << "" << "" << true << QStringList{"out 500"} << QStringList{}
                                  << QStringList{"Caption=Внесение денег в кассу", "Summ=500", "CashOutCome"};
        QTest::newRow("ATOL refuses the operation")
            << 2 << "in" << "CashInCome_code" << "-3838" << false << QStringList{}
            << QStringList{inFailed + "Ошибка -3838"} << atolIn;
        QTest::newRow("ATOL refuses the mode password")
            << 2 << "in" << "mode_password" << "31" << false << QStringList{} << QStringList{inFailed + "Неверный пароль"}
            << QStringList{"SetMode", "DeviceEnabled=false"};
        QTest::newRow("ATOL driver fails") << 3 << "out" << "CashOutCome_error" << "Сбой" << false << QStringList{}
                                           << QStringList{outFailed + "Сбой"}
                                           << QStringList{"CashOutCome", "DeviceEnabled=false"};
        QTest::newRow("ATOL not ready, no message of its own")
            << 2 << "in" << "not_ready" << "Нет связи" << false << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("no register chosen") << -1 << "in" << "" << "" << false << QStringList{}
                                            << QStringList{"Не выбран Фискальный принтер для работы!"} << QStringList{};
        // These kinds share one refusal, while -1 and 99 have messages of their own and therefore
        // separate rows.
        for (int kind : {1, 4, 100})
            QTest::addRow("kind %d", kind) << kind << "in" << "" << "" << false << QStringList{}
                                           << QStringList{"Выбранный ФР не поддерживает внесение и изъятие денег!"}
                                           << QStringList{};
        QTest::newRow("online fiscal library") << 99 << "out" << "" << "" << false << QStringList{}
                                               << QStringList{"Не удалось загрузить библиотеку WEB_Kassa.dll"}
                                               << QStringList{};
    }

    void operations()
    {
        QFETCH(int, kind);
        QFETCH(QString, type);
        QFETCH(QString, switchKey);
        QFETCH(QString, switchValue);
        QFETCH(bool, accepted);
        QFETCH(QStringList, registered);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, given);
        // Kinds 2 and 3 share one ATOL driver. Unsupported kinds also land on it, harmlessly,
        // since their rows set no switch and expect no operations.
        const QString driver = kind == 0 ? DeviceDrivers::drvFR : DeviceDrivers::fprnM45;
        if (!switchKey.isEmpty())
            DeviceDrivers::setSetting(driver, switchKey, switchValue);
        which_fr_use = kind;
        // Must exist before FR_money runs, as the prompts compared below are the ones it
        // collected.
        TPromptSeam seam;
        QCOMPARE(DM_PRINT->FR_money(type, 500), accepted);
        QCOMPARE(DeviceDrivers::cashOperations(driver), registered);
        QCOMPARE(shown(seam), messages);
        // The members in order, each after the one before it.
        const QStringList members = DeviceDrivers::receivedMembers(driver);
        // Other members may stand between the expected ones: with "Price=500" found at index 4,
        // the search for "Department=1" goes on from there. A missing member gives -1, and the
        // check ends the test before that value could be used as a start position.
        qsizetype from = 0;
        for (const QString &member : given) {
            from = members.indexOf(member, from);
            QVERIFY2(from >= 0, qPrintable(member + " not after the previous in:\n" + members.join('\n')));
        }
        // The list above is empty for these kinds and proves nothing, so both drivers are checked
        // for having received no member at all.
        if (kind != 0 && kind != 2 && kind != 3)
            QVERIFY(DeviceDrivers::receivedMembers(DeviceDrivers::drvFR).isEmpty()
                    && DeviceDrivers::receivedMembers(DeviceDrivers::fprnM45).isEmpty());
    }

    // A failing ATOL driver also leaves its line in the screen log.
    void atol_failure_logged()
    {
        DeviceDrivers::setSetting(DeviceDrivers::fprnM45, "CashInCome_error", "Сбой");
        which_fr_use = 2;
        TPromptSeam seam;
        QVERIFY(!DM_PRINT->FR_money("in", 100));
        // init() emptied the log, so a matching line can only come from this call; other lines
        // around it are allowed.
        const QString log = TScreenLog::instance().lines().join('\n');
        QVERIFY2(log.contains("FR ATOL:Ошибка при внесении денег... Сбой"), qPrintable(log));
    }

    // A check left open on the register is not mixed with the cash operation: the status check cancels it first.
    void open_check_is_cancelled_first()
    {
        which_fr_use = 0;
        drv_fr->Connect();
        drv_fr->setPrice(100);
        drv_fr->setQuantity(1);
        // The sale has to succeed, or no check would be open and the first FR_money below would
        // have nothing to cancel.
        QCOMPARE(drv_fr->Sale(), 0);
        TPromptSeam seam;
        // The first call spends itself on cancelling and returns false with a request to retry;
        // the second one books the money. The single "in 100" at the end shows that the first
        // attempt registered nothing.
        QVERIFY(!DM_PRINT->FR_money("in", 100));
        QCOMPARE(shown(seam), QStringList{"ФР: Повторите попытку."});
        QVERIFY(DM_PRINT->FR_money("in", 100));
        QCOMPARE(DeviceDrivers::cashOperations(DeviceDrivers::drvFR), QStringList{"in 100"});
    }
};

// The class sits in a .cpp file, so its Q_OBJECT code has to be pulled in by the .moc include that
// follows.
KUMBREX_TEST_MAIN(TestFiscalCashMoney)
#include "tst_fiscal_cash_money.moc"
