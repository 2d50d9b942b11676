/*
 * Calls show_on_display against a simulated display driver and checks three traces of each call:
 * the journal of driver calls, the text on the two rows of 20 characters, and the screen log. The
 * simulated device, the log and the displ_b switch are shared global state, so init puts them back
 * before each data row. A successful call leaves the log empty, while a failing one is recognised
 * by its logged text and by the point where the journal ends.
 */
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "payment/CustomerDisplay.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QtTest>

// The customer display through the simulated "DrvDspl.v1_2": what its rows show, what the driver was told and
// what reaches the screen log.
class TestCustomerDisplay : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The error settings planted by failures() would otherwise break the next row.
        DeviceDrivers::clearSettings();
        DeviceDrivers::clearDisplay();
        TScreenLog::instance().clear();
        // nothing_without_a_display() sets this switch to 0, so it is turned on again here.
        displ_b = 1;
    }

    void shows_data()
    {
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<int>("twoRows");
        QTest::addColumn<QString>("entry");   // what the driver got after ClearDispl
        QTest::addColumn<QStringList>("rows");
        // Without twoRows both lines go out in one string of 40 characters: "Сумма к оплате:" has
        // 15 and gets 5 spaces, "1500" gets 16.
        QTest::newRow("amount due") << "Сумма к оплате:" << "1500" << 0
                                    << "EnterStr(0, Сумма к оплате:     1500                )"
                                    << QStringList{"Сумма к оплате:     ", "1500                "};
        QTest::newRow("lines of 25 lose their last 5")
            << "АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШ" + QString("Щ") << "1234567890123456789012345" << 0
            << "EnterStr(0, АБВГДЕЖЗИКЛМНОПРСТУФ12345678901234567890)"
            << QStringList{"АБВГДЕЖЗИКЛМНОПРСТУФ", "12345678901234567890"};
        QTest::newRow("empty lines blank the rows")
            << "" << "" << 0 << "EnterStr(0, " + QString(40, ' ') + ")"
            << QStringList{QString(20, ' '), QString(20, ' ')};
    }

    void shows()
    {
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(int, twoRows);
        QFETCH(QString, entry);
        QFETCH(QStringList, rows);
        show_on_display(line1, line2, twoRows);
        // Enable=0 has to come last, so the device is released after the text is written.
        QCOMPARE(DeviceDrivers::displayJournal(), (QStringList{"Enable=1", "ClearDispl", entry, "Enable=0"}));
        QCOMPARE(DeviceDrivers::displayRows(), rows);
        QVERIFY(TScreenLog::instance().lines().isEmpty());
    }

    void runs_each_line_on_its_row()
    {
        // With twoRows each line is sent by its own FRunStr, with the row number as second
        // argument and without padding; the spaces up to 20 appear only on the display.
        show_on_display("Добро пожаловать", "Сдача: 50", 1);
        QCOMPARE(DeviceDrivers::displayJournal(),
                 (QStringList{"Enable=1", "ClearDispl", "FRunStr(Добро пожаловать, 1, 0, 0, 0, 0)",
                              "FRunStr(Сдача: 50, 2, 0, 0, 0, 0)", "Enable=0"}));
        QCOMPARE(DeviceDrivers::displayRows(), (QStringList{"Добро пожаловать    ", "Сдача: 50           "}));
    }

    void nothing_without_a_display()
    {
        displ_b = 0;
        show_on_display("Сумма к оплате:", "1500", 0);
        QVERIFY(DeviceDrivers::displayJournal().isEmpty());
        QVERIFY(TScreenLog::instance().lines().isEmpty());
    }

    // A failure is only written to the screen log; nothing is shown and nothing raises to the caller.
    void failures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("journal");
        // With no driver object there is nothing to call, so the journal stays empty.
        QTest::newRow("driver not installed") << "device" << "none" << "Ошибка при обращении к объекту DrvDspl.v1_2."
                                              << QStringList{};
        // A failing Enable is logged with the general text about the object, whereas a failing
        // ClearDispl is logged with the driver's own message.
        QTest::newRow("Enable fails") << "Enable_error" << "Порт занят"
                                      << "Ошибка при обращении к объекту DrvDspl.v1_2." << QStringList{"Enable=1"};
        QTest::newRow("ClearDispl fails") << "ClearDispl_error" << "Нет ответа дисплея" << "Нет ответа дисплея"
                                          << QStringList{"Enable=1", "ClearDispl"};
    }

    void failures()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, logged);
        QFETCH(QStringList, journal);
        DeviceDrivers::setSetting(DeviceDrivers::drvDspl, key, value);
        show_on_display("Сумма к оплате:", "1500", 0);
        QCOMPARE(DeviceDrivers::displayJournal(), journal);
        // Rows of 20 spaces show that no part of the text reached the display.
        QCOMPARE(DeviceDrivers::displayRows(), (QStringList{QString(20, ' '), QString(20, ' ')}));
        QVERIFY2(TScreenLog::instance().lines().join('\n').contains(logged),
                 qPrintable(TScreenLog::instance().lines().join('\n')));
    }
};

KUMBREX_TEST_MAIN(TestCustomerDisplay)
#include "tst_customer_display.moc"
