#include "OrderFixture.h"
#include "PrintFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "payment/U_DM_PRINT.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

// The cash, deposit and QR code slips read back from their PDF files, and the QR code's failure message.
class TestSlips : public QObject
{
    Q_OBJECT
public:
    explicit TestSlips(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        program_dir = environment.programDir();
        workplace_name = "Касса 1";
        point_name = "Кафе у моря";
    }

    void init()
    {
        QDir(PrintFixture::check_folder()).removeRecursively();
        TScreenLog::instance().clear();
        DM_PRINT = new TDM_PRINT;
    }

    void cleanup()
    {
        delete DM_PRINT;
        DM_PRINT = nullptr;
    }

    void slips_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "cash in") << "add" << QStringList{"Поступление № 17", "ООО Ромашка", "500",
                                                                          "Размен", "Иванова", "Петров"}
                                                  << QStringList{"Изъятие"};
            TestDatabase::newRow(kind, "cash out") << "out" << QStringList{"Изъятие № 17"}
                                                   << QStringList{"Поступление"};
            TestDatabase::newRow(kind, "deposit")
                << "deposit" << QStringList{"ПОПОЛНЕНИЕ ДЕПОЗИТА", "О'Брайен", "Иванова", "750", "Кафе у моря",
                                            "Касса 1"}
                << QStringList{};
            TestDatabase::newRow(kind, "deposit 58") << "deposit 58" << QStringList{"ПОПОЛНЕНИЕ ДЕПОЗИТА", "750"}
                                                     << QStringList{};
            TestDatabase::newRow(kind, "qr code") << "qr" << QStringList{"ОПЛАТА ПО QR КОДУ", "К оплате: 1250"}
                                                  << QStringList{"https://pay.example/1"};
        }
    }
    void slips()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        PRINT_FIXTURE_OPEN();
        paper_58 = document.endsWith("58");
        if (document == "add" || document == "out")
            QVERIFY(DM_PRINT->print_cash_operation(document, "ООО Ромашка", "Петров", "500", "Иванова", "Размен",
                                                   "17", "Инкассация"));
        else if (document.startsWith("deposit")) {
            QVERIFY(database.exec("INSERT INTO s_clients (id,name) VALUES (8,'О''Брайен')"));
            QVERIFY(DM_PRINT->print_depositadd(QString::number(OrderFixture::employee), "8", "750", database.db()));
        } else
            QVERIFY(DM_PRINT->print_qrcode("https://pay.example/1", "1250"));
        const QMap<QString, QString> files = PrintFixture::printed_documents();
        QCOMPARE(files.size(), 1);
        const QString text = files.first();
        for (const QString &wanted : present)
            QVERIFY2(text.contains(wanted), qPrintable(wanted + " missing in\n" + text));
        for (const QString &unwanted : absent)
            QVERIFY2(!text.contains(unwanted), qPrintable(unwanted + " printed in\n" + text));
        QCOMPARE(seam.shown.size(), 0);
    }

    // A printer that is not installed: the QR code and the deposit slip tell the user and the screen log, the cash
    // slip only the screen log.
    void failures_data() { TestDatabase::addKinds(); }
    void failures()
    {
        PRINT_FIXTURE_OPEN();
        default_printer = default_printer_final = "Нет такого принтера";
        QVERIFY(!DM_PRINT->print_qrcode("https://pay.example/1", "1250"));
        QVERIFY(!DM_PRINT->print_depositadd("5", "8", "750", database.db()));
        QVERIFY(!DM_PRINT->print_cash_operation("add", "", "", "1", "", "", "1", ""));
        QCOMPARE(seam.shown.size(), 2);
        QVERIFY2(seam.shown[0].text.startsWith("Ошибка печати QR кода (счета на оплату)! "),
                 qPrintable(seam.shown[0].text));
        QVERIFY2(seam.shown[1].text.startsWith("Ошибка печати чека пополнения депозита! "),
                 qPrintable(seam.shown[1].text));
        QCOMPARE(TScreenLog::instance().lines().size(), 3);
        QVERIFY(QDir(PrintFixture::check_folder()).entryList({"*.pdf"}, QDir::Files).isEmpty());
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestSlips test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_slips.moc"
