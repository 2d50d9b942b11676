/*
 * Calls the print methods of the global DM_PRINT and checks what comes out by reading the text
 * back from the PDF files in the check folder. Before each data row the folder is emptied, the
 * screen log cleared and a new TDM_PRINT made; the row then opens its database, inserts what the
 * print call looks up, and compares the number of files, their text and the messages gathered in
 * seam.shown. Some inputs, such as the default printer's name, the paper width and the label's
 * menu, travel through global variables, so they have to be set before the print call.
 */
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
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QtTest>

// The cash, deposit and QR code slips read back from their PDF files, and the QR code's failure message.
class TestSlips : public QObject
{
    Q_OBJECT
public:
    explicit TestSlips(const TestEnvironment &environment) : environment(environment) {}

private:
    // Held by reference, so the environment has to outlive the test object; main declares it
    // before the test, which destroys it after.
    const TestEnvironment &environment;

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        // The two names are globals set once for the whole run; the deposit row expects both on
        // its slip, though neither is passed to print_depositadd.
        workplace_name = "Касса 1";
        point_name = "Кафе у моря";
    }

    void init()
    {
        // Runs before every data row. A PDF left by the previous row would break the checks on the
        // number of files.
        QDir(PrintFixture::check_folder()).removeRecursively();
        TScreenLog::instance().clear();
        DM_PRINT = new TDM_PRINT;
    }

    void cleanup()
    {
        delete DM_PRINT;
        DM_PRINT = nullptr;
        // labels() sets these globals. Qt Test runs cleanup even when a check has ended the test
        // early, so the menu and the old price type never leak into the next row.
        point_menu_id = old_price_id = 0;
        use_items_as_menu = false;
    }

    void slips_data()
    {
        // newRow is given the kind itself, so the rows stream values from the second column on, in
        // the order of these addColumn calls.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        for (const QString &kind : TestDatabase::kinds()) {
            // The two cash rows share one branch of slips() and differ only in the direction
            // passed; the word for the other direction must be absent, which shows that the
            // heading follows it.
            TestDatabase::newRow(kind, "cash in") << "add" << QStringList{"Поступление № 17", "ООО Ромашка", "500",
                                                                          "Размен", "Иванова", "Петров"}
                                                  << QStringList{"Изъятие"};
            TestDatabase::newRow(kind, "cash out") << "out" << QStringList{"Изъятие № 17"}
                                                   << QStringList{"Поступление"};
            TestDatabase::newRow(kind, "deposit")
                << "deposit" << QStringList{"ПОПОЛНЕНИЕ ДЕПОЗИТА", "О'Брайен", "Иванова", "750", "Кафе у моря",
                                            "Касса 1"}
                << QStringList{};
            // The suffix 58 makes slips() set paper_58, while the start of the word still leads to
            // the deposit branch, so the same slip is printed in both widths.
            TestDatabase::newRow(kind, "deposit 58") << "deposit 58" << QStringList{"ПОПОЛНЕНИЕ ДЕПОЗИТА", "750"}
                                                     << QStringList{};
            // The link is expected to be missing from the text: it goes into the code's image, and
            // only the amount is readable.
            TestDatabase::newRow(kind, "qr code") << "qr" << QStringList{"ОПЛАТА ПО QR КОДУ", "К оплате: 1250"}
                                                  << QStringList{"https://pay.example/1"};
            // The figures agree with each other: 2 x 150.5 = 301 and 0.25 x 81 = 20.25, together
            // 321.25, the total slips() puts into the header.
            TestDatabase::newRow(kind, "request")
                << "request" << QStringList{"ЗАЯВКА № ЗС-00042", "О'Брайен", "Иванова", "Суп", "2", "150.5", "301",
                                            "Хлеб", "0.25", "Итого:", "321.25"}
                << QStringList{};
            TestDatabase::newRow(kind, "session ticket") << "session" << QStringList{"СЕССИЯ № 1040", "Бильярд, стол 3"}
                                                         << QStringList{};
        }
    }
    void slips()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        PRINT_FIXTURE_OPEN();
        // Assigned on every row, true or false, so the narrow width of one row does not carry over
        // to the next.
        paper_58 = document.endsWith("58");
        if (document == "add" || document == "out")
            QVERIFY(DM_PRINT->print_cash_operation(document, "ООО Ромашка", "Петров", "500", "Иванова", "Размен",
                                                   "17", "Инкассация"));
        else if (document.startsWith("deposit")) {
            // The doubled quote is SQL escaping, so the stored name is О'Брайен. The print call
            // gets only the ids of the employee and the client; the names expected on the slip
            // have to come from the database.
            QVERIFY(database.exec("INSERT INTO s_clients (id,name) VALUES (8,'О''Брайен')"));
            QVERIFY(DM_PRINT->print_depositadd(QString::number(OrderFixture::employee), "8", "750", database.db()));
        } else if (document == "request") {
            order_header_struct header;
            header.total_sum = 321.25;
            QVERIFY(DM_PRINT->print_doc_request("ЗС-00042", "О'Брайен",
                                                {{"Суп", "2", "150.5", "301"}, {"Хлеб", "0.25", "81", "20.25"}}, header));
        } else if (document == "session") {
            // The ticket's number and its text come from idout and note of this row, as the call
            // receives nothing but the id 40.
            QVERIFY(database.exec("INSERT INTO d_order (id,idout,note,barcode) VALUES (40,'1040',?,'S1040')",
                                  {"Бильярд, стол 3"}));
            QVERIFY(DM_PRINT->print_tarif_barcode(40));
            // No order 41 exists: the call answers false without raising and leaves no file, so
            // the count below is still 1.
            QVERIFY(!DM_PRINT->print_tarif_barcode(41));
        } else
            QVERIFY(DM_PRINT->print_qrcode("https://pay.example/1", "1250"));
        const QMap<QString, QString> files = PrintFixture::printed_documents();
        // Has to come before files.first(), which must not be called on an empty map.
        QCOMPARE(files.size(), 1);
        const QString text = files.first();
        for (const QString &wanted : present)
            QVERIFY2(text.contains(wanted), qPrintable(wanted + " missing in\n" + text));
        for (const QString &unwanted : absent)
            QVERIFY2(!text.contains(unwanted), qPrintable(unwanted + " printed in\n" + text));
        QCOMPARE(seam.shown.size(), 0);
    }

    // A printer that is not installed: the QR code and the deposit slip tell the user and the screen log, the cash
    // slip only the screen log; the request document, a label and the session ticket raise to their caller.
    void failures_data() { TestDatabase::addKinds(); }
    void failures()
    {
        PRINT_FIXTURE_OPEN();
        // Both names are replaced after the fixture is open and before the first print call, so
        // all the calls that use the default printer fail on it.
        default_printer = default_printer_final = "Нет такого принтера";
        QVERIFY(!DM_PRINT->print_qrcode("https://pay.example/1", "1250"));
        QVERIFY(!DM_PRINT->print_depositadd("5", "8", "750", database.db()));
        QVERIFY(!DM_PRINT->print_cash_operation("add", "", "", "1", "", "", "1", ""));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 DM_PRINT->print_doc_request("1", "", {{"Суп", "1", "1", "1"}}, order_header_struct()));
        // One message each from the QR code and the deposit slip. The cash slip and the request,
        // which raised, added none.
        QCOMPARE(seam.shown.size(), 2);
        // Only the start is compared, because the text after it depends on the error raised by the
        // printing.
        QVERIFY2(seam.shown[0].text.startsWith("Ошибка печати QR кода (счета на оплату)! "),
                 qPrintable(seam.shown[0].text));
        QVERIFY2(seam.shown[1].text.startsWith("Ошибка печати чека пополнения депозита! "),
                 qPrintable(seam.shown[1].text));
        // One line for each of the three calls that answered false; the raised request is left to
        // its caller and logs nothing.
        QCOMPARE(TScreenLog::instance().lines().size(), 3);
        // The order has to exist here: for an unknown id print_tarif_barcode answers false, as
        // slips() shows with 41, and would never reach the printer.
        QVERIFY(database.exec("INSERT INTO d_order (id,idout,barcode) VALUES (40,'1040','S1040')"));
        QVERIFY_THROWS_EXCEPTION(std::exception, DM_PRINT->print_tarif_barcode(40));
        QVERIFY(database.exec("UPDATE s_items SET mainShtrih='460000000001' WHERE id=?", {OrderFixture::soup}));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 DM_PRINT->print_sticker(OrderFixture::soup, "items", "Нет такого принтера", 0, 1, 0));
        // The printer PDF can be used here; it is the fourth argument, 7, that makes the call
        // raise. labels() prints with 0, 1 and 2.
        QVERIFY_THROWS_EXCEPTION(std::exception, DM_PRINT->print_sticker(OrderFixture::soup, "items", "PDF", 7, 1, 0));
        QCOMPARE(seam.shown.size(), 2);
        QVERIFY(QDir(PrintFixture::check_folder()).entryList({"*.pdf"}, QDir::Files).isEmpty());
    }

    // Labels of an item or one of its barcodes: the price of the type in force now, else the menu's first position
    // or, without a menu, the item's own price; the old price only when there is one; Page1 as often as asked.
    void labels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("rg_type");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("price_type");
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("old_type");
        QTest::addColumn<QStringList>("present");   // none: nothing printed
        QTest::addColumn<QStringList>("absent");
        // Every price the fixture holds but the one the label shows.
        const auto except = [](const QString &price) {
            // For example, except("120") leaves 110, 130, 95, 99 and 90, so a price taken from the
            // wrong date, menu position or item is caught by its number.
            QStringList others = {"110", "120", "130", "95", "99", "90"};
            others.removeAll(price);
            return others;
        };
        for (const QString &kind : TestDatabase::kinds()) {
            // Type 4 has 110 from five days ago, 120 from two days ago and 130 starting in two
            // days; the latest one already begun is 120. The 000015 is the end of the EAN-13 code:
            // 460000000001 gives 4 + 3 x (6 + 1) = 25, so the check digit is 5.
            TestDatabase::newRow(kind, "price of a type") << "items" << 500 << 0 << 1 << 4 << 3 << 0
                                                          << QStringList{"Суп", "Арт. A-500", "Густой", "120", "000015"}
                                                          << except("120");
            // Price type 0 leads to menu 3, where the item stands twice, at 95 and at 99; the
            // first position wins. The page count 0 still prints one page.
            TestDatabase::newRow(kind, "menu price") << "items" << 500 << 0 << 0 << 0 << 3 << 0
                                                     << QStringList{"Суп", "95"} << except("95");
            // Type 6 has no price row and menu 0 means no menu, which leaves the item's own 90.
            TestDatabase::newRow(kind, "item price") << "items" << 500 << 0 << 0 << 6 << 0 << 0
                                                     << QStringList{"Суп", "90"} << except("90");
            // Id 70 is a row of s_shtrih, which leads to item 500. Its code 460000000002 gives 4 +
            // 3 x (6 + 2) = 28, so the check digit is 2 and the code ends in 000022.
            TestDatabase::newRow(kind, "old price 150") << "shtrih" << 70 << 1 << 1 << 4 << 3 << 9
                                                        << QStringList{"Суп", "Густой", "Старая цена:150", "120", "000022"}
                                                        << QStringList{};
            // Type 8 has no price row, so there is no old price and its caption must be left out
            // as well.
            TestDatabase::newRow(kind, "old price 0") << "shtrih" << 70 << 1 << 1 << 4 << 3 << 8
                                                      << QStringList{"Суп", "120"} << QStringList{"Старая цена"};
            // Label type 2 carries neither the article nor the description, though the item has
            // both.
            TestDatabase::newRow(kind, "small, three pages") << "items" << 500 << 2 << 3 << 0 << 3 << 0
                                                             << QStringList{"Суп", "95"}
                                                             << QStringList{"A-500", "Густой"};
            TestDatabase::newRow(kind, "missing barcode id") << "shtrih" << 71 << 0 << 1 << 4 << 3 << 9
                                                             << QStringList{} << QStringList{};
        }
    }
    void labels()
    {
        QFETCH(QString, type);
        QFETCH(int, id);
        QFETCH(int, rg_type);
        QFETCH(int, pages);
        QFETCH(int, price_type);
        QFETCH(int, menu);
        QFETCH(int, old_type);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        PRINT_FIXTURE_OPEN();
        const QString past = QDateTime::currentDateTime().addDays(-2).toString("yyyy-MM-dd hh:mm:ss");
        const QString future = QDateTime::currentDateTime().addDays(2).toString("yyyy-MM-dd hh:mm:ss");
        QVERIFY(database.applySchema({"s_shtrih", "t_menu_items", "d_stop_list"}));
        QVERIFY(database.exec("UPDATE s_items SET price=90, description='Густой', articul='A-500', "
                              "mainShtrih='460000000001', i_useInMenu=1, mark_deleted=0 WHERE id=500"));
        QVERIFY(database.exec("INSERT INTO s_shtrih (id,itemid,shtrih) VALUES (70,500,'460000000002')"));
        QVERIFY(database.exec("INSERT INTO t_menu_items (id,menuid,itemid,parentid,isgroup,name,price,mark_deleted) "
                              "VALUES (1,3,500,0,0,'Суп',95,0),(2,3,500,0,0,'Суп большой',99,0)"));
        // The bound dates follow the order of the question marks: five days ago, two days ago, in
        // two days, and two days ago again for the old price of type 9.
        QVERIFY(database.exec("INSERT INTO r_prices_types (id,itemid,pricetypeid,price,dt) VALUES "
                              "(1,500,4,110,?),(2,500,4,120,?),(3,500,4,130,?),(4,500,9,150,?)",
                              {QDateTime::currentDateTime().addDays(-5).toString("yyyy-MM-dd hh:mm:ss"), past,
                               future, past}));
        point_menu_id = menu;
        // Without a menu the items themselves serve as one, so the two settings are kept opposite
        // to each other.
        use_items_as_menu = menu == 0;
        old_price_id = old_type;
        const bool printed = DM_PRINT->print_sticker(id, type, "PDF", rg_type, pages, price_type);
        const QMap<QString, QString> files = PrintFixture::printed_documents();
        // The result has to agree with the row: false exactly when it expects no text, as for the
        // missing barcode id.
        QCOMPARE(printed, !present.isEmpty());
        QCOMPARE(files.size(), present.isEmpty() ? 0 : 1);
        if (files.isEmpty())
            return;
        const QString text = files.first();
        // The text read back has one form feed per page, so three pages give three; a request for
        // 0 pages counts as one.
        QCOMPARE(text.count(QChar(0x0c)), std::max(pages, 1));
        for (const QString &wanted : present)
            QVERIFY2(text.contains(wanted), qPrintable(wanted + " missing in\n" + text));
        // Whole words are matched, so 90 is not found inside a longer number such as 1900. The
        // Unicode option makes \b treat Cyrillic letters as word characters, which the Russian
        // words need.
        for (const QString &unwanted : absent)
            QVERIFY2(!QRegularExpression("\\b" + QRegularExpression::escape(unwanted) + "\\b",
                                         QRegularExpression::UseUnicodePropertiesOption)
                          .match(text)
                          .hasMatch(),
                     qPrintable(unwanted + " printed in\n" + text));
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestSlips test(environment);
    // qExec returns the number of failed tests, so the process exits with 0 only when all passed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_slips.moc"
