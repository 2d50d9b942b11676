// The fiscal print-driver library's check: the text lines and settings it is given, the fiscal number stored, the
// library read afresh for each check, and what lies in the program folder.
#include "FiscalFixture.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "payment/UPrintDriver_type.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

using Pay = FiscalFixture::Pay;

namespace {

const QString dashes(28, '-');
const QString number_reply = QStringLiteral("ok\t800451");

// A program folder of the row's own holding the built stub as PrintDriver.so (or a file of that text) answering
// its check so; empty on failure.
QString stub_folder(const QString &root, const QString &installed, const QString &reply)
{
    const QString folder = root + "/print_driver/" + QString(QTest::currentDataTag()).replace(' ', '_');
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return QString();
    const QString file = folder + "/PrintDriver.so";
    if (installed.startsWith('/')) {
        if (!QFile::copy(installed, file))
            return QString();
    } else if (!installed.isEmpty()) {
        QFile text(file);
        if (!text.open(QIODevice::WriteOnly) || text.write(installed.toUtf8()) <= 0)
            return QString();
    }
    QFile answers(folder + "/PrintDriver.answer");
    const QByteArray line = ("ExtPrintDriverOperation\t" + reply + '\n').toUtf8();
    if (!answers.open(QIODevice::WriteOnly) || answers.write(line) <= 0)
        return QString();
    return folder;
}

// The stub's calls: one line each, the entry and its arguments separated by tabs.
QStringList stub_calls()
{
    QFile calls(program_dir + "/PrintDriver.calls");
    if (!calls.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool library_mapped(const QString &file)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(file.toUtf8());
}

}

class TestPrintDriver : public QObject
{
    Q_OBJECT
public:
    explicit TestPrintDriver(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;

private slots:
    void cleanupTestCase() { program_dir = environment.programDir(); }

    // The check of a paid order on both kinds from the stub's log: the line groups with their 32-character amount
    // lines and the sums, the settings, the fiscal number stored on the payment's transaction; a refused check, a
    // missing library or entry leaving the order unpaid; a number that cannot be stored leaving it paid.
    void check_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("order");   // "150 x 2", "long", "refund", "discount and service"
        QTest::addColumn<QString>("installed");   // a built library, a file of that text, or nothing
        QTest::addColumn<bool>("table");   // d_ofd_numbers takes rows
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("body");   // the lines from the first line group to the total, none for no call
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("stored");
        const QString missing_entry = QStringLiteral("Ошибка при загрузке библиотеки PrintDriver.dll\r\nФункция не "
                                                     "найдена... ExtPrintDriverOperation");
        for (const QString &kind : TestDatabase::kinds()) {
            // MySQL writes the line's price with its two decimals; counts and sums go shortest.
            const QString cents = kind == "sqlite" ? "" : ".00";
            // Fourteen dots after a price without decimals make the amount line 32 characters wide.
            const QString dots(14 - cents.size(), '.');
            const QStringList pair{"1) Суп", "     150" + cents + " x 2 = " + dots + "300", dashes, "ВСЕГО: 300",
                                   "ИТОГ: 300"};
            const QStringList soup_and_tea{"1) Суп", "     400" + cents + " x 2 = " + dots + "800", "2) Чай",
                                           "     150" + cents + " x 1 = " + dots + "150", dashes};
            const QString pair_settings = QStringLiteral("settings|0|0|300|300|");
            TestDatabase::newRow(kind, "150 x 2") << "150 x 2" << STUB_PRINT_DRIVER << true << number_reply << "ok"
                                                  << pair << pair_settings << true;
            TestDatabase::newRow(kind, "a long line has no dots")
                << "long" << STUB_PRINT_DRIVER << true << number_reply << "ok"
                << QStringList{"1) Суп", "     123456789.5" + cents.mid(2) + " x 1 = 123456789.5",
                               dashes, "ВСЕГО: 123456789.5", "ИТОГ: 123456789.5"}
                << "settings|0|0|123456789.5|123456789.5|" << true;
            TestDatabase::newRow(kind, "refund")
                << "refund" << STUB_PRINT_DRIVER << true << number_reply << "ok"
                << soup_and_tea + QStringList{"ВСЕГО: -950", "ИТОГ: -950"} << "settings|1|0|-950|-950|" << true;
            TestDatabase::newRow(kind, "discount and service")
                << "discount and service" << STUB_PRINT_DRIVER << true << number_reply << "ok"
                << soup_and_tea + QStringList{"ВСЕГО: 950", "Обслуживание: 5%:", "Скидка: 10%:", "ИТОГ: 902.5"}
                << "settings|0|1|902.5|902.5|" << true;
            TestDatabase::newRow(kind, "Error") << "150 x 2" << STUB_PRINT_DRIVER << true << "Error\tНет бумаги"
                                                << "Нет бумаги" << pair << pair_settings << false;
            TestDatabase::newRow(kind, "number not stored") << "150 x 2" << STUB_PRINT_DRIVER << false << number_reply
                                                            << "ok" << pair << pair_settings << false;
            TestDatabase::newRow(kind, "no library") << "150 x 2" << "" << true << number_reply << ""
                                                     << QStringList{} << "" << false;
            TestDatabase::newRow(kind, "not a library") << "150 x 2" << "no library" << true << number_reply << ""
                                                        << QStringList{} << "" << false;
            TestDatabase::newRow(kind, "no check entry") << "150 x 2" << STUB_PRINT_DRIVER_NO_OPERATION << true
                                                         << number_reply << missing_entry << QStringList{} << ""
                                                         << false;
        }
    }
    void check()
    {
        QFETCH(QString, order);
        QFETCH(QString, installed);
        QFETCH(bool, table);
        QFETCH(QString, reply);
        QFETCH(QString, answer);
        QFETCH(QStringList, body);
        QFETCH(QString, settings);
        QFETCH(bool, stored);
        FISCAL_FIXTURE_OPEN(100);
        program_dir = stub_folder(environment.programDir(), installed, reply);
        QVERIFY(!program_dir.isEmpty());
        if (!table)
            QVERIFY(FiscalFixture::refuse_fiscal_numbers(database));
        order_header_struct header;
        if (order == "150 x 2" || order == "long") {
            header = OrderFixture::header();
            order_table_type lines = {
                OrderFixture::line(OrderFixture::soup, order == "long" ? 1 : 2, order == "long" ? 123456789.5 : 150)};
            QVERIFY(print.save(header, lines) > 0);
            header.payment_id = OrderFixture::cash_type;
            header.sum_from_client = header.total_sum;
        } else
            QVERIFY(fiscal.order(header, order == "discount and service" ? Pay::card : Pay::cash,
                                 order == "discount and service" ? 10 : 0, order == "discount and service" ? 5 : 0)
                    > 0);
        if (order == "refund") {
            QCOMPARE(FiscalFixture::pay(header), QString("ok"));
            QFile::remove(program_dir + "/PrintDriver.calls");
            QVERIFY(database.exec("DELETE FROM d_ofd_numbers"));
            QVERIFY(fiscal.refund(header) > 0);
        }
        const QString result = FiscalFixture::pay(header, order == "refund" ? "return" : "sale");
        QCOMPARE(result, answer);
        QCOMPARE(fiscal.paid(header.id), answer == "ok");
        // Unloaded after the check: the next one reads the library afresh.
        QVERIFY(!library_mapped(program_dir + "/PrintDriver.so"));
        const QStringList calls = stub_calls();
        QCOMPARE(calls.size(), body.isEmpty() ? 0 : 1);
        if (!body.isEmpty()) {
            const QStringList arguments = calls[0].split('\t');
            QCOMPARE(arguments.value(0), QString("ExtPrintDriverOperation"));
            QCOMPARE(arguments.value(1), QString("0"));
            const QStringList lines = arguments.mid(2, arguments.size() - 3);
            QCOMPARE(lines.mid(0, 2), (QStringList{" ", dashes}));
            QVERIFY(lines.value(2).startsWith("Счет №: "));
            QCOMPARE(lines.value(3), dashes);
            QVERIFY(lines.value(4).startsWith("Дата: ") && lines.value(5).startsWith("Сотрудник: ")
                    && lines.value(6).startsWith("Клиент: "));
            QCOMPARE(lines.mid(7, 4), (QStringList{dashes, "Товар", "     Цена * Кол-во = Сумма", dashes}));
            QStringList sums = lines.mid(11, body.size());
            // The service and discount sums follow the query's rounding; their texts are the header's.
            for (QString &line : sums)
                if (line.startsWith("Обслуживание: ") || line.startsWith("Скидка: "))
                    line = line.left(line.indexOf("%:") + 2);
            QCOMPARE(sums, body);
            for (const QString &line : body)
                if (line.startsWith("     ") && line.contains(".."))
                    QCOMPARE(line.size(), 32);
            QCOMPARE(lines.mid(11 + body.size()).size(), 3);
            QCOMPARE(lines.mid(11 + body.size()).first(), dashes);
            QCOMPARE(lines.last(), dashes);
            QCOMPARE(arguments.last(), settings + lines.value(lines.size() - 2));
        }
        QCOMPARE(shown_texts(seam).filter("Ошибка при попытке сохранить номер ОФД в базе!\r\n").size(), table ? 0 : 1);
        if (table)
            QCOMPARE(FiscalFixture::fiscal_numbers(), stored ? QStringList{QString::number(header.id)
                                                                           + "|800451|PrintDriver_dt_DPG150"}
                                                             : QStringList{});
    }

    // The settings test hands over the library's answer and leaves the library unloaded; without a library, nothing.
    void settings_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QStringList>("answer");
        QTest::newRow("settings answered") << STUB_PRINT_DRIVER << QStringList{"ok", "Настройки сохранены"};
        QTest::newRow("settings failed") << STUB_PRINT_DRIVER << QStringList{"Error", "Нет связи с принтером"};
        QTest::newRow("no library") << "" << QStringList{};
    }
    void settings()
    {
        QFETCH(QString, installed);
        QFETCH(QStringList, answer);
        program_dir = stub_folder(environment.programDir(), installed, QString());
        QVERIFY(!program_dir.isEmpty());
        QFile answers(program_dir + "/PrintDriver.answer");
        QVERIFY(answers.open(QIODevice::Append));
        answers.write(("ExtSettingPrintOperation\t" + answer.join('\t') + '\n').toUtf8());
        answers.close();
        QCOMPARE(print_driver_settings(), answer);
        if (!installed.isEmpty())
            QCOMPARE(stub_calls(), QStringList{"ExtSettingPrintOperation\t0"});
        QVERIFY(!library_mapped(program_dir + "/PrintDriver.so"));
    }

    // Both entries by what the library exports; a library that is not there gives none.
    void loader_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("operation");
        QTest::newRow("whole") << STUB_PRINT_DRIVER << true << true;
        QTest::newRow("without the check") << STUB_PRINT_DRIVER_NO_OPERATION << true << false;
        QTest::newRow("no file") << "" << false << false;
    }
    void loader()
    {
        QFETCH(QString, installed);
        QFETCH(bool, loaded);
        QFETCH(bool, operation);
        const QString folder = stub_folder(environment.programDir(), installed, QString());
        QVERIFY(!folder.isEmpty());
        const TPrintDriverLibrary driver = load_print_driver_dll(folder + "/PrintDriver.dll");
        QCOMPARE(driver.library != nullptr, loaded);
        QCOMPARE(driver.print_driver_setting_op != nullptr, loaded);
        QCOMPARE(driver.print_driver_operation != nullptr, operation);
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestModules modules;
    TestPrintDriver test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_print_driver.moc"
