/*
 * Saves orders through the print fixture, has DM_PRINT print their tickets and checks the traces
 * this leaves: PDF files whose names carry the printer, the printed flag of the lines in t_order,
 * and the journals. A ticket call takes the lines still at printed=0 and marks them once they are
 * out, so repeating it answers false, while a call that failed can be made again. kitchens() gives
 * the divisions their printers and has to run before the print call; order() saves the same three
 * lines for each test. The register test reads the driver's journal instead of files, and the last
 * test prints while a thread writes to the same database.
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
#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

#include <atomic>
#include <thread>

// Kitchen and refusal tickets of orders saved through the order store, on both kinds, to file printers named
// after their kitchens, read back from their PDF files; on the ATOL register as text lines.
class TestTickets : public QObject
{
    Q_OBJECT
public:
    explicit TestTickets(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;

    // Two kitchens: "Кухня" (division 1) on the printer of that system name, "Бар" (2) on "PDF bar".
    static bool kitchens(TestDatabase &database, const QString &hot_sysname = "PDF hot")
    {
        // Division 1 is already in the fixture and is only given a printer, while division 2 is
        // added. The path runs from the division's printerid to the row of s_printers, whose
        // sysname is then looked up among the system's printers. The && stops at the first
        // statement that fails.
        return database.exec("UPDATE s_subdivision SET printerid=1 WHERE id=1")
               && database.exec("INSERT INTO s_subdivision (id,name,printerid) VALUES (2,'Бар',2)")
               && database.exec("INSERT INTO s_printers (id,name,sysname) VALUES (1,'Горячий цех',?),(2,'Бар',?)",
                                {hot_sysname, "PDF bar"});
    }

    // Soup 2 and bread 1 for the kitchen, tea 1 for the bar, and with refused a tea refused at the bar.
    static int order(PrintFixture &print, bool refused = false, int client = 0)
    {
        order_header_struct header = OrderFixture::header();
        header.client_id = client;
        order_table_struct tea = OrderFixture::line(501, 1, 50);
        // Only the tea is moved to division 2; soup and bread keep the division OrderFixture::line
        // gives them.
        tea.division_id = 2;
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 2, 100), tea, OrderFixture::line(503, 1, 10)};
        if (refused) {
            // The list already holds its own copy of the tea with count 1, so changing the
            // variable now adds a second line with -1 and leaves the first as it was.
            tea.count = -1;
            lines << tea;
        }
        return print.save(header, lines);
    }

    // Counts the lines still waiting for a ticket: 3 for a plain order before printing, 4 for one
    // with a refused tea.
    static int unprinted(OrderFixture &fixture, int order_id)
    {
        return fixture.count("t_order", "orderid=? AND printed=0", {order_id});
    }

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
    }

    void init()
    {
        QDir(PrintFixture::check_folder()).removeRecursively();
        TScreenLog::instance().clear();
        // The driver's settings and journal are kept outside the test object, so a "not_ready" or
        // old ticket lines would otherwise reach the next row.
        DeviceDrivers::clearSettings();
        DeviceDrivers::clearFprnM45Journal();
        DM_PRINT = new TDM_PRINT;
        // The printers DM_PRINT takes as installed. The kitchens' system names are matched against
        // this list, and "PDF", used as the fallback in printer_names(), is added to it by no one
        // here.
        DM_PRINT->list_prn << "PDF hot" << "PDF bar";
        sub_order_emp_client = false;
    }

    void cleanup()
    {
        delete DM_PRINT;
        DM_PRINT = nullptr;
        // Drops the driver that atol() creates, also when a check ended that test early.
        drv_atol.reset();
        sub_order_emp_client = false;
    }

    // Two kitchens get two tickets of only their lines, every line marked, the journal of the last kitchen; a
    // second call prints nothing.
    void kitchen_tickets_data() { TestDatabase::addKinds(); }
    void kitchen_tickets()
    {
        PRINT_FIXTURE_OPEN();
        QVERIFY(kitchens(database));
        const int id = order(print);
        QVERIFY2(id > 0, qPrintable(print.error()));
        QVERIFY(DM_PRINT->print_sub_ord(id, database.db(), "sub"));
        const QMap<QString, QString> files = PrintFixture::printed_documents();
        QCOMPARE(files.size(), 2);
        for (auto file = files.begin(); file != files.end(); ++file) {
            // The file name tells which kitchen the ticket belongs to, and so which lines it may
            // hold.
            const bool hot = file.key().contains("PDF hot");
            QVERIFY2(hot || file.key().contains("PDF bar"), qPrintable(file.key()));
            // The leading underscore matters: "_subschet" does not occur in "_unsubschet", so a
            // refusal ticket would not pass for a kitchen one.
            QVERIFY2(file.key().contains("_subschet"), qPrintable(file.key()));
            const QString &text = file.value();
            QVERIFY2(text.contains("ПОДЗАКАЗНИК К СЧЕТУ № 1") && text.contains("Иванова"), qPrintable(text));
            // Each comparison demands presence or absence depending on the file: for "PDF hot"
            // soup and bread must be there and tea must not, for "PDF bar" the reverse.
            QVERIFY2(text.contains("Суп") == hot && text.contains("Хлеб") == hot && text.contains("Чай") == !hot,
                     qPrintable(text));
        }
        QCOMPARE(unprinted(fixture, id), 0);
        // A single entry although two tickets were printed, with only the bar's tea in it.
        QCOMPARE(OrderFixture::journal(jt_print_ticket),
                 QStringList({"Печать подзаказника счета №1\r\nСодержимое: \r\nЧай X 1; Бар\r\n"}));
        // No line is left at printed=0, so the call answers false and the number of files stays at
        // two.
        QVERIFY(!DM_PRINT->print_sub_ord(id, database.db(), "sub"));
        QCOMPARE(PrintFixture::printed_documents().size(), 2);
        QCOMPARE(seam.shown.size(), 0);
    }

    // A refused line waits for a refusal ticket on unsubschet; the kitchen ticket leaves it alone.
    void refusal_data() { TestDatabase::addKinds(); }
    void refusal()
    {
        PRINT_FIXTURE_OPEN();
        QVERIFY(kitchens(database));
        const int id = order(print, true);
        QVERIFY(id > 0);
        QVERIFY(DM_PRINT->print_sub_ord(id, database.db(), "sub"));
        // Of the four lines, the three ordered ones are marked and the tea with -1 is left over.
        QCOMPARE(unprinted(fixture, id), 1);
        QVERIFY(DM_PRINT->print_sub_ord(id, database.db(), "refuse"));
        QCOMPARE(unprinted(fixture, id), 0);
        const QMap<QString, QString> files = PrintFixture::printed_documents();
        // Two kitchen tickets from the first call and one refusal from the second.
        QCOMPARE(files.size(), 3);
        const QStringList refusals = QStringList(files.keys()).filter("_unsubschet");
        QCOMPARE(refusals.size(), 1);
        const QString text = files[refusals.first()];
        QVERIFY2(text.contains("ОТКАЗНИК К СЧЕТУ № 1") && text.contains("Чай") && text.contains("-1")
                     && !text.contains("Суп"),
                 qPrintable(text));
    }

    // A kitchen's printer name: a network path the system knows by its share name, an unknown name falling back
    // to the "sub" printer, each with its log lines; a kitchen without a printer gets no ticket.
    void printer_names_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sysname");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("log");
        for (const QString &kind : TestDatabase::kinds()) {
            // In C++ escaping this is \\srv\PDF hot. The full path is not in the list, but its
            // last part is, so two lines are logged and the fallback's third line is not.
            TestDatabase::newRow(kind, "network path") << "\\\\srv\\PDF hot" << "PDF hot"
                                                       << QStringList{"Принтер: \"\\\\srv\\PDF hot\" не найден в системе!",
                                                                      "Попытка найти принтер:\"PDF hot\" системе!"};
            // The expected part of the file name is the fallback printer followed by "_subschet";
            // the bar's ticket, printed on "PDF bar", does not contain it.
            TestDatabase::newRow(kind, "unknown name")
                << "Нет такого" << "_PDF_subschet"
                << QStringList{"Принтер: \"Нет такого\" не найден в системе!",
                               "Попытка найти принтер:\"Нет такого\" системе!",
                               "Использовался принтер по умолчанию! Не найден \"Нет такого\" в системе!"};
            // Upper and lower case are ignored in the search, the file carries the installed
            // spelling, and nothing is logged.
            TestDatabase::newRow(kind, "case differs") << "pdf HOT" << "PDF hot" << QStringList{};
        }
    }
    void printer_names()
    {
        QFETCH(QString, sysname);
        QFETCH(QString, file);
        QFETCH(QStringList, log);
        PRINT_FIXTURE_OPEN();
        default_printer_sub = "PDF";
        QVERIFY(kitchens(database, sysname));
        const int id = order(print);
        QVERIFY(id > 0);
        QVERIFY(DM_PRINT->print_sub_ord(id, database.db(), "sub"));
        const QStringList files = PrintFixture::printed_documents().keys();
        // The bar's ticket is printed in every row, so a trouble with the first kitchen's printer
        // name must not cost the second its ticket.
        QCOMPARE(files.size(), 2);
        QVERIFY2(!files.filter(file).isEmpty(), qPrintable(files.join(",")));
        // The added line break lets the last line be matched like the others: each wanted text is
        // searched together with the break after it, so it has to reach the end of its line.
        const QString lines = TScreenLog::instance().lines().join("\n") + "\n";
        for (const QString &wanted : log)
            QVERIFY2(lines.contains(wanted + "\n"), qPrintable(wanted + " missing in\n" + lines));
        // With the texts found above, the equal count shows that no further line was logged.
        QCOMPARE(TScreenLog::instance().lines().size(), log.size());
        QCOMPARE(unprinted(fixture, id), 0);
    }

    void no_printer_data() { TestDatabase::addKinds(); }
    void no_printer()
    {
        PRINT_FIXTURE_OPEN();
        // kitchens() is not called here, so no division has a printer; the three lines stay
        // unprinted and the user sees no message.
        const int id = order(print);
        QVERIFY(id > 0);
        QVERIFY(!DM_PRINT->print_sub_ord(id, database.db(), "sub"));
        QVERIFY(PrintFixture::printed_documents().isEmpty());
        QCOMPARE(unprinted(fixture, id), 3);
        QCOMPARE(seam.shown.size(), 0);
    }

    // sub_order_emp_client: the ticket names the client instead of the employee.
    void client_data() { TestDatabase::addKinds(); }
    void client()
    {
        PRINT_FIXTURE_OPEN();
        QVERIFY(kitchens(database));
        QVERIFY(database.exec("INSERT INTO s_clients (id,name) VALUES (8,'Петров Пётр')"));
        sub_order_emp_client = true;
        // The client goes into the order's header, and the ticket has to find the name through
        // that id.
        const int id = order(print, false, 8);
        QVERIFY(id > 0);
        QVERIFY(DM_PRINT->print_sub_ord(id, database.db(), "sub"));
        for (const QString &text : PrintFixture::printed_documents())
            QVERIFY2(text.contains("Клиент:") && text.contains("Петров Пётр") && !text.contains("Сотрудник:"),
                     qPrintable(text));
    }

    // The ATOL register as the printer: not ready leaves the lines unprinted; ready, each kitchen's ticket as
    // text lines and the lines marked.
    void atol_data() { TestDatabase::addKinds(); }
    void atol()
    {
        PRINT_FIXTURE_OPEN();
        QVERIFY(kitchens(database));
        const int id = order(print);
        QVERIFY(id > 0);
        // The register takes the tickets once it is the chosen one, the option allows it to serve
        // as a printer and its driver exists; these lines set up all three before the first call.
        which_fr_use = 2;
        DM_BASE->set_option("useFRLikePrinter", "1", database.db());
        drv_atol = DeviceDrivers::createFprnM45();
        DeviceDrivers::setSetting(DeviceDrivers::fprnM45, "not_ready", "Нет связи");
        QVERIFY(!DM_PRINT->print_sub_ord(id, database.db(), "sub"));
        // A register that is not ready must leave no trace: with all three lines still at 0, the
        // second call below can print the whole order.
        QCOMPARE(unprinted(fixture, id), 3);
        QVERIFY(DeviceDrivers::fprnM45Journal().isEmpty());
        QVERIFY(OrderFixture::journal(jt_print_ticket).isEmpty());

        DeviceDrivers::setSetting(DeviceDrivers::fprnM45, "not_ready", "");
        QVERIFY(DM_PRINT->print_sub_ord(id, database.db(), "sub"));
        QCOMPARE(unprinted(fixture, id), 0);
        const QStringList journal = DeviceDrivers::fprnM45Journal();
        // The date line changes with the clock, so the expected list borrows it from the journal,
        // and its start is checked separately below. value(1) gives an empty string rather than
        // failing when the journal is too short.
        const QStringList ticket = {"Подказакник для №: 1", journal.value(1), "Сотрудник: ", " Иванова", "Стол: ",
                                    "--------------", "Кухня", "--------------", "1) Суп", "Кол-во: 2", "2) Хлеб",
                                    "Кол-во: 1", "--------------", "Сформировано Kumbrex", "", "", "", "<cut>"};
        // Only the first 18 entries are compared, the hot kitchen's ticket up to its cut.
        QCOMPARE(journal.mid(0, ticket.size()), ticket);
        QVERIFY2(journal.value(1).startsWith("Дата: "), qPrintable(journal.value(1)));
        QVERIFY(journal.mid(ticket.size()).contains("1) Чай"));
        QVERIFY(PrintFixture::printed_documents().isEmpty());
    }

    // Another connection writing all the while (the synchronisation, a second till) never keeps the lines from
    // being marked: each order's tickets go out once and its lines are marked.
    void marked_while_another_connection_writes_data() { TestDatabase::addKinds(); }
    void marked_while_another_connection_writes()
    {
        PRINT_FIXTURE_OPEN();
        QVERIFY(kitchens(database));
        QVERIFY(database.exec("CREATE TABLE write_noise (n int)"));
        QList<int> ids;
        for (int i = 0; i < 3; ++i)
            ids << order(print);
        // Checked before the thread starts: a failing check returns from the test, and destroying
        // a std::thread that was not joined ends the program.
        QVERIFY(!ids.contains(0));
        // Atomic, because this thread sets it while the writer reads it in its loop.
        std::atomic<bool> stop = false;
        QString writer_error;
        std::thread writer([&] {
            QSqlError error;
            // Opened inside the thread, since Qt allows a connection to be used only by the thread
            // that created it.
            QSqlDatabase con = DM_BASE->db_connect_print().open("write_noise", &error);
            QSqlQuery insert(con);
            insert.prepare("INSERT INTO write_noise (n) VALUES (?)");
            // The result of an insert is not looked at, so a write that loses to the printing does
            // not stop the writer; the loop ends on the stop flag or at once when the connection
            // did not open.
            for (int n = 0; con.isOpen() && !stop; ++n) {
                insert.addBindValue(n);
                insert.exec();
            }
            writer_error = error.text();
            // The query has to let go of the connection before it is removed, as Qt warns about a
            // connection still in use.
            insert = QSqlQuery();
            DM_BASE->remove_connection(con);
        });
        // The results are only collected while the writer runs and are checked after join, so no
        // failing check can leave the thread running.
        QList<bool> printed;
        for (int id : ids)
            printed << DM_PRINT->print_sub_ord(id, database.db(), "sub");
        stop = true;
        // After join the writer no longer touches writer_error, which makes it fine to read here
        // without a lock.
        writer.join();
        QVERIFY2(writer_error.isEmpty(), qPrintable(writer_error));
        // At least one row must be there, or the orders would have been printed without a
        // competing writer.
        QVERIFY(database.scalar("SELECT COUNT(*) FROM write_noise").toInt() > 0);
        QVERIFY2(seam.shown.isEmpty(), qPrintable(seam.shown.value(0).text));
        QCOMPARE(printed, QList<bool>(ids.size(), true));
        for (int id : ids) {
            QCOMPARE(unprinted(fixture, id), 0);
            // A second call finds nothing to print, which shows that the marks of each order were
            // really stored.
            QVERIFY(!DM_PRINT->print_sub_ord(id, database.db(), "sub"));
        }
    }
};

int main(int argc, char **argv)
{
    // Declared before the application and the test, so it is destroyed last and the reference kept
    // by the test stays valid throughout.
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestTickets test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tickets.moc"
