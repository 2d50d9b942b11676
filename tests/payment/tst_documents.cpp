/*
 * Saves and pays orders in a test database, prints their documents through DM_PRINT and compares
 * the printed text with what the order should show. PDF files land in the Kumbrex_Check folder and
 * are read back with the pdftotext and pdfinfo tools; output to the register is read from the
 * simulated device's journal. The print settings are global variables, which the tests set between
 * paying and printing. The folder, the device settings and DM_PRINT are renewed before each data
 * row, so a count of files refers to one row.
 */
#include "OrderFixture.h"
#include "PrintFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "orders/U_ORDER_SLOTS.h"
#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"
#include "platform/report/ReportPrinters.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QtTest>

namespace {

QString check_folder()
{
    return get_documents_folder() + "/Kumbrex_Check";
}

// The files written into Kumbrex_Check, oldest name first.
QStringList check_files()
{
    return QDir(check_folder()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
}

// The folder itself is removed along with its files, so printing has to be able to create it
// again.
void clear_check_folder()
{
    QDir(check_folder()).removeRecursively();
}

// The -layout option keeps labels and values in their printed arrangement, and "-" sends the text
// to standard output. If the tool does not finish within 30 seconds the text is empty, and the
// checks for wanted words then fail.
QString pdf_text(const QString &file)
{
    QProcess tool;
    tool.start("pdftotext", {"-layout", check_folder() + "/" + file, "-"});
    if (!tool.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Why a document did not print: what it told the user and the screen log.
QString told(const TPromptSeam &seam)
{
    // The result serves as the failure message of the print checks, so a false return comes with
    // the texts the user would have seen.
    QStringList shown;
    for (const TPromptShown &prompt : seam.shown)
        shown << prompt.text;
    return "shown: " + shown.join(" | ") + "; screen log: " + TScreenLog::instance().lines().join(" | ");
}

}

// The bill, the receipt and the pre-payment receipt of orders saved and paid through the order store, on both
// kinds, read back from their PDF files; on the ATOL register as text lines; from a worker on its own connection.
class TestDocuments : public QObject
{
    Q_OBJECT
public:
    // Only a reference is kept, so the environment has to live longer than the test object.
    explicit TestDocuments(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;

    // Saves the order of the case and pays it by cash, 250 given; its id.
    static int paid_order(PrintFixture &print, TestDatabase &database, const QString &order)
    {
        // The words in order choose the variations by plain substring search and can be combined:
        // "discount service" gives 10% off and 5% service, "plain" matches none of them.
        order_header_struct header = OrderFixture::header(order.contains("discount") ? 10 : 0,
                                                          order.contains("service") ? 5 : 0);
        // The basic order is 2 x 100 = 200, which a 10% discount turns into 180.
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 2, 100)};
        if (order.contains("two lines"))
            lines << OrderFixture::line(501, 1, 50);
        // One piece of item 501 is added and taken back, so its quantity sums up to 0 while the
        // soup stays.
        if (order.contains("refused"))
            lines << OrderFixture::line(501, 1, 50) << OrderFixture::line(501, -1, 50);
        if (order.contains("table")) {
            database.exec("INSERT INTO s_objects (id,name) VALUES (3,'Терраса 3')");
            header.object_id = 3;
            header.guest_count = 4;
        }
        if (order.contains("client")) {
            // The name holds an apostrophe, quotes and brackets to show that such characters reach
            // the paper unchanged. It is bound as a parameter, so the apostrophe cannot end the
            // SQL text.
            database.exec("INSERT INTO s_clients (id,name,address,phone) VALUES (8,?,?,?)",
                          {"О'Брайен [x] \"ИП\"", "ул. Морская, 1", "555-01"});
            database.exec("INSERT INTO r_client_sum (id,clientid,idap,summa) VALUES (1,8,?,300)",
                          {OrderFixture::point});
            header.client_id = 8;
        }
        // This replaces the lines chosen above. The total of 25 gives a tax of 25 x 100 / 200 =
        // 12.5 at 100 percent, the value whose rounding is checked.
        if (order.contains("small")) {
            lines = {OrderFixture::line(OrderFixture::soup, 1, 25)};
        }
        const int id = print.save(header, lines);
        if (id == 0)
            return 0;
        // The payment is entered after the save, because paying is a separate step on an order
        // that already exists.
        header.payment_id = OrderFixture::cash_type;
        // The small order is paid exactly. The others get 250, so the discounted one has 250 - 180
        // = 70 in change.
        header.sum_from_client = order.contains("small") ? 25 : 250;
        // An id above 0 means both saved and paid; a failure of either step returns 0.
        return PrintFixture::pay(header, 1) ? id : 0;
    }

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        // The journal entries end their first line with this name, and journal() compares them in
        // full.
        workplace_name = "Касса 1";
    }

    void init()
    {
        clear_check_folder();
        DeviceDrivers::clearSettings();
        DeviceDrivers::clearFprnM45Journal();
        // Each data row gets a new print module, and cleanup deletes it and sets the pointer to
        // null.
        DM_PRINT = new TDM_PRINT;
    }

    void cleanup()
    {
        delete DM_PRINT;
        DM_PRINT = nullptr;
        // atol() creates this driver object; dropping it here keeps the register out of the next
        // row.
        drv_atol.reset();
    }

    void documents_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        struct Case
        {
            const char *name, *order, *settings, *document;
            QStringList present, absent;
        };
        // The absent texts matter as much as the present ones: a label without a value, such as
        // "Скидка" on an order without a discount, must vanish and not print with an empty place
        // beside it. When the lines have different discounts, the label loses its percentage and
        // reads "Скидка :".
        const QList<Case> cases = {
            {"bill of a plain order", "plain", "", "bill",
             {"Кафе \"У моря\"", "СЧЕТ № 1", "Иванова", "Суп", "200", "ИТОГО:", "Спасибо за визит!"},
             {"Стол:", "Гостей:", "Без скидки и обслуживания:", "Обслуживание", "Скидка"}},
            {"bill with a discount only", "discount", "", "bill",
             {"Без скидки и обслуживания:", "Скидка 10%:", "180"}, {"Обслуживание"}},
            {"bill with service and discount", "discount service", "", "bill",
             {"Обслуживание 5%:", "Скидка 10%:"}, {}},
            {"bill with line groups of different discounts", "discount two lines differing", "", "bill",
             {"Скидка :"}, {"Скидка 10%"}},
            {"bill with a table and guests", "table", "print_guest_count", "bill",
             {"Стол:", "Терраса 3", "Гостей:", "4"}, {}},
            {"bill without a fully refused line", "refused", "not_print_null_pos", "bill", {"Суп"}, {"Чай"}},
            {"bill with the client's information", "client", "preorder_client", "bill",
             {"О'Брайен [x] \"ИП\"", "Адрес: ул. Морская, 1", "Телефон: 555-01", "Сумма накоплений клиента: 300"},
             {}},
            {"bill without client information", "client", "", "bill", {"О'Брайен [x] \"ИП\""}, {"Адрес:", "_"}},
            {"receipt with pay type and change", "discount", "", "receipt",
             {"ЧЕК ОБ ОПЛАТЕ № 1", "Оплата:", "Наличные", "Получено от клиента:", "250", "Сдача:", "70", "180"},
             {"В т.ч. НДС", "Система лояльности", "Списано баллов"}},
            {"receipt with tax, 12.5 to 12", "small", "tax", "receipt", {"В т.ч. НДС 100%:", "12"}, {"12.5"}},
            {"receipt with the loyalty plug-in", "plain", "loyalty", "receipt", {"Система лояльности: Бонус+"}, {}},
            {"receipt on 58 mm", "plain", "paper_58", "receipt", {"ЧЕК ОБ ОПЛАТЕ № 1", "Суп"}, {}},
            {"pre-payment receipt", "table", "", "prepay",
             {"ПРЕДОПЛАТА ПО СЧЕТУ № 1", "ВНЕСЕНО:", "250", "Терраса 3"}, {"Суп"}},
        };
        // newRow supplies the kind column, so the streamed values start with order.
        for (const QString &kind : TestDatabase::kinds())
            for (const Case &c : cases)
                TestDatabase::newRow(kind, c.name) << QString(c.order) << QString(c.settings) << QString(c.document)
                                                   << c.present << c.absent;
    }
    void documents()
    {
        QFETCH(QString, order);
        QFETCH(QString, settings);
        QFETCH(QString, document);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        PRINT_FIXTURE_OPEN();
        const int id = paid_order(print, database, order);
        QVERIFY2(id > 0, qPrintable(print.error()));
        // Only item 501 loses its discount, while the soup keeps its 10%, so no single percentage
        // is right for the bill.
        if (order.contains("differing"))
            QVERIFY(database.exec("UPDATE t_order SET discountsum=0 WHERE orderid=? AND itemid=501", {id}));
        // Each setting is written for both outcomes, on and off, because these globals keep their
        // values from the previous data row.
        print_guest_count = settings.contains("print_guest_count") ? 1 : 0;
        not_print_null_pos = settings.contains("not_print_null_pos") ? 1 : 0;
        preorder_client_inf = preorder_client_sum = settings.contains("preorder_client");
        print_tax = settings.contains("tax") ? 1 : 0;
        tax_percent = 100;
        loyalty_plg = settings.contains("loyalty");
        // "0" is the name set while the plug-in is off, and the receipt must then not print the
        // loyalty line.
        loyalty_plugin_name = loyalty_plg ? "Бонус+" : "0";
        paper_58 = settings.contains("paper_58");
        if (document == "bill")
            QVERIFY2(DM_PRINT->print_order(id, database.db(), false), qPrintable(told(seam)));
        else if (document == "receipt")
            QVERIFY2(DM_PRINT->print_ord_pay(id, database.db(), QString(), false), qPrintable(told(seam)));
        else
            QVERIFY2(DM_PRINT->printPrepay(id, database.db()), qPrintable(told(seam)));
        // A document can be printed and still have shown a message, so the prompts are checked
        // apart from the result.
        QCOMPARE(seam.shown.size(), 0);
        const QStringList files = check_files();
        QCOMPARE(files.size(), 1);
        // The ending of the file name tells the kind of document; the pre-payment receipt differs
        // from the bill by "_PDF_prePay" against "_PrePay".
        const QString ending = document == "bill"      ? "_PrePay.pdf"
                               : document == "receipt" ? "_Pay.pdf"
                                                       : "_PDF_prePay.pdf";
        QVERIFY2(files.first().endsWith(ending), qPrintable(files.first()));
        const QString text = pdf_text(files.first());
        for (const QString &wanted : present)
            QVERIFY2(text.contains(wanted), qPrintable(wanted + " missing in\n" + text));
        for (const QString &unwanted : absent)
            QVERIFY2(!text.contains(unwanted), qPrintable(unwanted + " printed in\n" + text));
        if (paper_58) {
            const QString info = [&] {
                QProcess tool;
                tool.start("pdfinfo", {check_folder() + "/" + files.first()});
                tool.waitForFinished(30000);
                return QString::fromUtf8(tool.readAllStandardOutput());
            }();
            // PDF sizes are in points of 1/72 inch: 58 mm / 25.4 x 72 is about 164.4, so the page
            // width has to begin with 164.
            QVERIFY2(info.contains(QRegularExpression("Page size:\\s+164 ")), qPrintable(info));
        }
    }

    // The journal rows of each document, a bill in the sales interface with not_print_precheck_ff leaving none, and
    // an order without a header row printing nothing.
    void journal_data() { TestDatabase::addKinds(); }
    void journal()
    {
        PRINT_FIXTURE_OPEN();
        const int id = paid_order(print, database, "discount two lines");
        QVERIFY(id > 0);
        QVERIFY2(DM_PRINT->print_order(id, database.db(), false), qPrintable(told(seam)));
        QVERIFY2(DM_PRINT->print_ord_pay(id, database.db(), QString(), false), qPrintable(told(seam)));
        QVERIFY2(DM_PRINT->printPrepay(id, database.db()), qPrintable(told(seam)));
        // The text is written with bare counts, and the expectation below replaces them by the
        // form of the database kind.
        const QString lines = "Содержимое:\r\nСуп X 2\r\nЧай X 1\r\n";
        // MySQL returns the quantity with its three decimals and SQLite without, so the same two
        // soups are journaled as "2.000" or "2".
        const QString count = database.kind() == "mysql" ? "2.000" : "2";
        // The pre-payment receipt is journaled under the same type as the bill, so two entries are
        // expected here, and its entry has no list of contents.
        QCOMPARE(OrderFixture::journal(jt_print_bill),
                 QStringList({"Печать счета на оплату №1 - Касса 1\r\n" + QString(lines).replace("X 2", "X " + count)
                                  .replace("X 1", database.kind() == "mysql" ? "X 1.000" : "X 1"),
                              "Печать чека об предоплате №1 - Касса 1"}));
        QCOMPARE(OrderFixture::journal(jt_print_receipt).size(), 1);
        QVERIFY(OrderFixture::journal(jt_print_receipt).first().startsWith("Печать счета об оплате №1 - Касса 1\r\n"));
        QCOMPARE(check_files().size(), 3);

        // Both values are needed for the refusal: the sales interface and the setting that stops
        // bills there.
        current_interface = 4;
        not_print_precheck_ff = true;
        QVERIFY(!DM_PRINT->print_order(id, database.db(), false));
        // The setting is turned off first, so the next refusal can come only from the order that
        // does not exist.
        not_print_precheck_ff = false;
        QVERIFY(!DM_PRINT->print_order(id + 1, database.db(), false));
        // Neither refusal may leave a file, a journal entry or a message, so the counts stay as
        // they were after the three documents.
        QCOMPARE(check_files().size(), 3);
        QCOMPARE(OrderFixture::journal(jt_print_bill).size(), 2);
        QCOMPARE(seam.shown.size(), 0);
    }

    // Two copies in one second get two files; a printer that is not installed: the bill and the pre-payment
    // receipt tell the user, the receipt raises, and nothing is journaled.
    void printers_data() { TestDatabase::addKinds(); }
    void printers()
    {
        PRINT_FIXTURE_OPEN();
        const int id = paid_order(print, database, "plain");
        QVERIFY(id > 0);
        QVERIFY2(DM_PRINT->print_order(id, database.db(), false), qPrintable(told(seam)));
        QVERIFY2(DM_PRINT->print_order(id, database.db(), false), qPrintable(told(seam)));
        const QStringList files = check_files();
        QCOMPARE(files.size(), 2);
        // Equal first 20 characters mean that both prints fell into the same second; only then
        // does the second name need the "_2". Otherwise the names differ by themselves.
        if (files[0].left(20) == files[1].left(20))
            QVERIFY2(files[1].endsWith("_PrePay_2.pdf"), qPrintable(files.join(",")));
        QVERIFY(pdf_text(files[1]).contains("СЧЕТ № 1"));

        // The bill and the pre-payment receipt take the first printer and the final receipt the
        // second, so both names have to be wrong for all three failures.
        default_printer = default_printer_final = "Нет такого принтера";
        QVERIFY(!DM_PRINT->print_order(id, database.db(), false));
        QVERIFY(!DM_PRINT->printPrepay(id, database.db()));
        QCOMPARE(seam.shown.size(), 2);
        QVERIFY2(seam.shown[0].text.startsWith("Печать счета на оплату! "), qPrintable(seam.shown[0].text));
        QVERIFY2(seam.shown[1].text.startsWith("Печать чека об предоплате! "), qPrintable(seam.shown[1].text));
        // The receipt hands its failure to the caller as an exception, so it adds nothing to the
        // two messages counted above.
        QVERIFY_THROWS_EXCEPTION(std::exception, DM_PRINT->print_ord_pay(id, database.db(), QString(), false));
        // The two entries and the two files are those of the successful copies at the start; the
        // failed prints add none.
        QCOMPARE(OrderFixture::journal(jt_print_bill).size(), 2);
        QCOMPARE(OrderFixture::journal(jt_print_receipt).size(), 0);
        QCOMPARE(check_files().size(), 2);

        // A role without a printer set, or another role, goes to the system's default printer.
        default_printer.clear();
        QCOMPARE(DM_PRINT->get_printer_by_role("pre"), ReportPrinters::defaultPrinter());
        QCOMPARE(DM_PRINT->get_printer_by_role("kitchen"), ReportPrinters::defaultPrinter());
        // The final role has its own setting, so clearing the other one does not change it.
        QCOMPARE(DM_PRINT->get_printer_by_role("final"), QString("Нет такого принтера"));
    }

    // A pay type name above 20 characters is printed at 4 points, one of 20 as the label beside it.
    void pay_name_size_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("small");
        for (const QString &kind : TestDatabase::kinds()) {
            // The two names lie on either side of the limit. They contain no spaces, so pdftotext
            // reports each as a single word whose box can be measured.
            TestDatabase::newRow(kind, "20 characters") << "ОплатаКартойБанкаАБВ" << false;
            TestDatabase::newRow(kind, "21 characters") << "ОплатаКартойБанкаАБВГ" << true;
        }
    }
    void pay_name_size()
    {
        QFETCH(QString, name);
        QFETCH(bool, small);
        PRINT_FIXTURE_OPEN();
        // A new pay type is added, since the length of its name is what the case varies.
        QVERIFY(database.exec("INSERT INTO s_types_of_payment (id,name) VALUES (4,?)", {name}));
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 100)};
        QVERIFY(print.save(header, lines) > 0);
        header.payment_id = 4;
        header.sum_from_client = 100;
        QVERIFY(PrintFixture::pay(header, 1));
        // The save filled in header.id, so the id needs no variable of its own.
        QVERIFY(DM_PRINT->print_ord_pay(header.id, database.db(), QString(), false));
        QProcess tool;
        // With -bbox the tool prints the corners of the box around each word, from which the size
        // of the type can be judged.
        tool.start("pdftotext", {"-bbox", check_folder() + "/" + check_files().value(0), "-"});
        QVERIFY(tool.waitForFinished(30000));
        const QString boxes = QString::fromUtf8(tool.readAllStandardOutput());
        // The height of a word's box in the PDF.
        const auto height = [&boxes](const QString &word) {
            const QRegularExpression box("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">"
                                         + QRegularExpression::escape(word) + "</word>");
            const QRegularExpressionMatch match = box.match(boxes);
            // A word that is not found gives -1, which the check for heights above 0 turns into a
            // failure that shows all boxes.
            return match.hasMatch() ? match.captured(2).toDouble() - match.captured(1).toDouble() : -1.0;
        };
        const double label = height("Оплата:");
        const double pay = height(name);
        QVERIFY2(label > 0 && pay > 0, qPrintable(boxes));
        // Heights are compared with the label instead of fixed numbers. Beside a label 10 high, a
        // long name has to be below 7.5 and a name of 20 characters above 9; anything between
        // fails both cases.
        QVERIFY2(small ? pay < 0.75 * label : pay > 0.9 * label, qPrintable(QString("%1 %2").arg(pay).arg(label)));
    }

    // The ATOL register used as a printer: the bill and the receipt as 32-character lines, nothing while the
    // register is not ready.
    void atol_data() { TestDatabase::addKinds(); }
    void atol()
    {
        PRINT_FIXTURE_OPEN();
        const int id = paid_order(print, database, "discount");
        QVERIFY(id > 0);
        // Three things together send documents to the register: this choice, the option in the
        // database and a driver object in drv_atol.
        which_fr_use = 2;
        DM_BASE->set_option("useFRLikePrinter", "1", database.db());
        drv_atol = DeviceDrivers::createFprnM45();

        // A refusal must come before the first line is sent, so the journal has to be empty and
        // not merely short.
        DeviceDrivers::setSetting(DeviceDrivers::fprnM45, "not_ready", "Нет связи");
        QVERIFY(!DM_PRINT->print_order(id, database.db(), false));
        QVERIFY(DeviceDrivers::fprnM45Journal().isEmpty());
        DeviceDrivers::setSetting(DeviceDrivers::fprnM45, "not_ready", "");

        QVERIFY2(DM_PRINT->print_order(id, database.db(), false), qPrintable(told(seam)));
        QStringList bill = DeviceDrivers::fprnM45Journal();
        const QString price = database.kind() == "mysql" ? "100.00" : "100";
        // The dots fill the line up to 32 characters: "2 x 100 = " has 10 and "200" has 3, which
        // leaves 19. With the MySQL price "100.00" the text has 13 characters, which leaves 16.
        const QString item = "2 x " + price + " = ";
        // The fixed positions read below need a journal of some length, so a nearly empty one is
        // refused first.
        QVERIFY(bill.size() > 20);
        QCOMPARE(bill.mid(0, 4), QStringList({"Кафе \"У моря\"", "--------------", "Счет №: 1", "--------------"}));
        QCOMPARE(bill.mid(13, 2), QStringList({"1) Суп", item + QString(32 - item.size() - 3, '.') + "200"}));
        // The discount line carries both the percentage and the sum: 10% of 200 is 20, which
        // leaves 180.
        QVERIFY2(bill.contains("ВСЕГО: 200") && bill.contains("Скидка: 10%:20") && bill.contains("ИТОГ: 180"),
                 qPrintable(bill.join("\n")));
        // The order is already paid with 250, but the change belongs on the receipt and not on the
        // bill.
        QVERIFY(!bill.contains("СДАЧА: 70"));
        QCOMPARE(bill.mid(bill.size() - 5),
                 QStringList({"Сформировано Kumbrex", "", "", "", "<cut>"}));

        // Without this the bill's lines would still be in the journal and mix with those of the
        // receipt.
        DeviceDrivers::clearFprnM45Journal();
        QVERIFY2(DM_PRINT->print_ord_pay(id, database.db(), QString(), false), qPrintable(told(seam)));
        const QStringList receipt = DeviceDrivers::fprnM45Journal();
        QVERIFY2(receipt.contains("СУММА ОТ КЛИЕНТА: 250") && receipt.contains("СДАЧА: 70"),
                 qPrintable(receipt.join("\n")));
        // The register takes the place of the PDF printer, so no file may appear beside its
        // output.
        QVERIFY(check_files().isEmpty());
        QCOMPARE(seam.shown.size(), 0);
    }

    // An order saved, pre-paid and paid through the order store leaves its three documents in Kumbrex_Check.
    void order_road_data() { TestDatabase::addKinds(); }
    void order_road()
    {
        PRINT_FIXTURE_OPEN();
        // The slots are filled with the print functions, and the test prints through them as the
        // order code would, not through DM_PRINT directly.
        register_print_slots();
        order_header_struct header = OrderFixture::header();
        // The total is 2 x 100 + 3 x 40 = 320.
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 2, 100),
                                  OrderFixture::line(501, 3, 40)};
        const int id = print.save(header, lines);
        QVERIFY(id > 0);
        QVERIFY(print_order_slot(id, database.db(), false));
        header.payment_id = OrderFixture::cash_type;
        header.sum_from_client = 120;
        // The second argument makes this the pre-payment, 120 in cash; the closing payment by card
        // further down passes 1.
        QVERIFY(PrintFixture::pay(header, 2));
        QVERIFY(printPrepay_slot(id, database.db()));
        header.payment_id = OrderFixture::card_type;
        header.sum_from_client = 320;
        QVERIFY(PrintFixture::pay(header, 1));
        QVERIFY(print_ord_pay_slot(id, database.db(), QString(), false));
        // The slots are global, so they are emptied again to keep later rows from printing through
        // them.
        print_order_slot = nullptr;
        print_ord_pay_slot = nullptr;
        printPrepay_slot = nullptr;

        QStringList files = check_files();
        QCOMPARE(files.size(), 3);
        // The underscore in "_Pay.pdf" matters: "_PrePay.pdf" and "_PDF_prePay.pdf" end in
        // "Pay.pdf" too, but have other letters before it.
        const QString receipt = pdf_text(*std::find_if(files.begin(), files.end(),
                                                        [](const QString &f) { return f.endsWith("_Pay.pdf"); }));
        files.removeIf([](const QString &f) { return f.endsWith("_Pay.pdf"); });
        // The other two files are told apart by their text: the pre-payment receipt says "СЧЕТУ
        // №", which does not contain "СЧЕТ №".
        const QString first = pdf_text(files[0]), second = pdf_text(files[1]);
        const QString bill = first.contains("СЧЕТ №") ? first : second;
        const QString prepay = first.contains("СЧЕТ №") ? second : first;
        for (const char *wanted : {"СЧЕТ № 1", "Суп", "Чай", "320", "ИТОГО:"})
            QVERIFY2(bill.contains(wanted), qPrintable(QString(wanted) + " missing in\n" + bill));
        for (const char *wanted : {"ПРЕДОПЛАТА ПО СЧЕТУ № 1", "ВНЕСЕНО:", "120"})
            QVERIFY2(prepay.contains(wanted), qPrintable(QString(wanted) + " missing in\n" + prepay));
        // The receipt has to name both the total of 320 and the 120 paid before, along with the
        // pay type of the closing payment.
        for (const char *wanted : {"ЧЕК ОБ ОПЛАТЕ № 1", "Суп", "Чай", "Карта", "320", "120"})
            QVERIFY2(receipt.contains(wanted), qPrintable(QString(wanted) + " missing in\n" + receipt));
        QCOMPARE(seam.shown.size(), 0);
    }

    // A worker printing bills on its own connection beside receipts on the main thread: every document whole, and
    // the worker's failure message reaching the prompt seam on the main thread.
    void worker_data() { TestDatabase::addKinds(); }
    void worker()
    {
        PRINT_FIXTURE_OPEN();
        // The two orders share no dish, so a bill with soup or a receipt with tea would prove that
        // the threads had mixed their documents.
        const int first = paid_order(print, database, "plain");
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(501, 1, 50)};
        const int second = print.save(header, lines);
        QVERIFY(first > 0 && second > 0);
        constexpr int rounds = 5;
        // Only the definition is passed to the worker. Qt allows a connection to be used only in
        // the thread that created it, so the worker opens its own.
        const TConnectionDefinition definition = DM_BASE->db_connect_print();
        bool worker_ok = true;
        // The lambda refers to local variables of this function, so the function has to wait for
        // the thread before it returns.
        QThread *worker = QThread::create([&] {
            QSqlError error;
            QSqlDatabase con = definition.open("db_connect_print_test", &error);
            // The print call stands before "&& worker_ok", so all rounds are printed even after
            // one has failed.
            for (int i = 0; i < rounds; ++i)
                worker_ok = DM_PRINT->print_order(second, con, false) && worker_ok;
            // A bill of a missing template: its message goes to the main thread after the document.
            paper_58 = true;
            QFile::rename(program_dir + "/reports/schet_58.fr3", program_dir + "/reports/schet_58.moved");
            DM_PRINT->print_order(second, con, false);
            // The template is put back at once, since other rows print on 58 mm paper as well.
            QFile::rename(program_dir + "/reports/schet_58.moved", program_dir + "/reports/schet_58.fr3");
            // The connection is removed inside the thread that opened it.
            TDM_BASE::remove_connection(con);
        });
        worker->start();
        for (int i = 0; i < rounds; ++i)
            QVERIFY(DM_PRINT->print_ord_pay(first, database.db(), QString(), false));
        // The wait keeps the event loop of the main thread running, so the worker's message can be
        // delivered meanwhile; a blocking wait would hold it up.
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 60000);
        // The thread object may be deleted only after the thread has finished, which the line
        // above made sure of.
        delete worker;
        paper_58 = false;
        QVERIFY(worker_ok);
        const QStringList files = check_files();
        // Five bills and five receipts make ten files; the bill without a template leaves none.
        QCOMPARE(files.size(), 2 * rounds);
        int bills = 0;
        for (const QString &file : files) {
            const QString text = pdf_text(file);
            // "_PrePay" marks the worker's bills of order 2; the other files have to be the main
            // thread's receipts of order 1.
            if (file.contains("_PrePay")) {
                ++bills;
                QVERIFY2(text.contains("СЧЕТ № 2") && text.contains("Чай") && !text.contains("Суп"), qPrintable(text));
            } else
                QVERIFY2(text.contains("ЧЕК ОБ ОПЛАТЕ № 1") && text.contains("Суп") && !text.contains("Чай"),
                         qPrintable(text));
        }
        QCOMPARE(bills, rounds);
        // The successful documents show nothing, so the single message is that of the missing
        // template.
        QCOMPARE(seam.shown.size(), 1);
        QVERIFY2(seam.shown[0].text.startsWith("Печать счета на оплату! "), qPrintable(seam.shown[0].text));
    }
};

// The environment is made before QApplication and the test after both, so the reference the test
// holds stays valid until the end.
int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestDocuments test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_documents.moc"
