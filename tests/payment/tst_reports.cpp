/*
 * Checks the shift reports against figures worked out by hand from one small shift. Each
 * data-driven test opens a fixture with SHIFT_FIXTURE_OPEN or ORDER_FIXTURE_OPEN, calls the
 * reports, and then reads either the report recorder's list or the PDF files in the check folder.
 * The expected numbers all come from the rows in ShiftFixture::add_orders, so a change to one row
 * there has to be carried through the expected lists of several tests. DM_REPORTS lives for the
 * whole run and DM_PRINT for one test, while the check folder and the registry's paper_58 are
 * reset before each test.
 */
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "PrintFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_DM_REPORTS.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Shift ids that the rows and expectations use as literals. 1 and 3 are inserted explicitly; 2 is
// the id the order store must hand out itself, which prepare() checks.
constexpr int older_shift = 1;
constexpr int current_shift = 2;
constexpr int other_point_shift = 3;

// The rows of the data set, each as its columns' printed texts joined by "|".
QStringList rows_of(const ReportData &data, const QStringList &columns)
{
    QStringList rows;
    for (const QVariantList &row : data.rows) {
        QStringList texts;
        for (const QString &column : columns) {
            const int index = data.column(column);
            // An absent column becomes a visible text such as "<no summa>", so the comparison
            // fails showing the column's name instead of indexing the row with a negative number.
            texts << (index < 0 ? "<no " + column + ">" : reportValueText(row[index]));
        }
        rows << texts.join('|');
    }
    return rows;
}

// One t_order row. It is filled by position in add_orders, so the field order here must match
// those lists; the order of the SQL columns is a separate one, handled in line().
struct Line
{
    int id, order, parent, item;
    double quantity, price, sum, salesum;
    QVariant printer, measure;
    int printed;
    double servicesum = 0, discountsum = 0;
    // An invalid value means "use the common time" that line() puts in. Rows whose time appears in
    // a report give their own.
    QVariant dt = QVariant();
};

// The shift of the order store's fixture with the rows the reports add up: an older shift of this point before
// it and another point's shift after it; `current_shift` is the point's newest.
class ShiftFixture
{
public:
    // Keeps a reference, so the database must outlive the fixture.
    explicit ShiftFixture(TestDatabase &database) : database(database) {}

    // Builds the shifts in id order: the older one first, then the current one through the order
    // store, then the other point's. With `with_orders` false the shifts stay without orders,
    // which is the empty-shift case.
    bool prepare(bool with_orders)
    {
        // The employee rates drive the salon figures: employee 6 gets 10 % on items and 30 % on
        // services, but 20 % on item 500; employee 7 has no item rate and 50 % on services. The 99
        // % on item 503 belongs to employee 5, so it must not touch employee 6's line of that
        // item.
        const QList<std::pair<QString, QVariantList>> references = {
            {"INSERT INTO s_employee (id,name,e_itempercent,e_itemservicepercent) VALUES (6,'Петров',10,30),"
             "(7,'Сидорова',NULL,50)", {}},
            {"INSERT INTO t_employee_item_service (id,empid,itemid,percent) VALUES (1,6,500,20),(2,5,503,99)", {}},
            {"INSERT INTO s_items (id,name,complex,isservice,weight) VALUES (505,'Краска',0,0,0)", {}},
            {"INSERT INTO s_units_of_measurement (id,name) VALUES (1,'шт')", {}},
            {"INSERT INTO s_clients (id,name) VALUES (8,'Смирнов')", {}},
            {"INSERT INTO d_changes (id,dtopen,dtclosed,idautomated_point,closed) VALUES (?,?,?,?,1)",
             {older_shift, "2026-12-25 09:00:00", "2026-12-25 21:00:00", OrderFixture::point}},
        };
        // The extra tables have to exist before the reference rows, one of which goes into
        // t_employee_item_service.
        if (!database.applySchema({"t_employee_item_service", "temp_cash"}) || !run(references))
            return false;
        DM_WORK_BASE->open_change();
        // The order rows below carry shift id 2 as a constant, so a shift opened under another
        // number would leave the reports empty for no visible reason. Stopping here names the
        // cause.
        if (DM_BASE->get_change_id() != current_shift) {
            failure = "no current shift";
            return false;
        }
        // Inserted last and still open, so the newest shift in the table belongs to another point.
        // Code that picked the shift by the highest id alone would report 99999 instead of the
        // expected sums.
        if (!run({{"INSERT INTO d_changes (id,dtopen,idautomated_point,closed) VALUES (?,NOW(),999,0)",
                   {other_point_shift}}}))
            return false;
        return !with_orders || add_orders();
    }

    // The fixture's own failure comes first, because a wrong shift number is no database error and
    // lastError() would not describe it.
    QString error() const { return failure.isEmpty() ? database.lastError() : failure; }

private:
    TestDatabase &database;
    QString failure;

    // Runs the statements in order and stops at the first that fails, leaving that error to be
    // read through error().
    bool run(const QList<std::pair<QString, QVariantList>> &statements)
    {
        for (const auto &[statement, values] : statements)
            if (!database.exec(statement, values))
                return false;
        return true;
    }

    // Stores a closed order of the fixture's point. The printed number `idout` is the id as text,
    // which is why the refusals report is expected to show "2" for order 2. A non-zero `parent`
    // makes the order a return of that order.
    bool order(int id, int shift, int parent, int payment, double total, double service, double discount, int guests,
               int employee, const QVariant &client)
    {
        return database.exec("INSERT INTO d_order (id,idout,changeid,parentid,paymentid,totalsum,servicesum,discountsum,"
                             "guestcount,employeeid,clientid,idautomated_point,closed) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,1)",
                             {id, QString::number(id), shift, parent, payment, total, service, discount, guests,
                              employee, client, OrderFixture::point});
    }

    // The bound values follow the column list of the statement and not the fields of Line: price,
    // sum and quantity, for instance, stand in a different order there.
    bool line(const Line &l)
    {
        return database.exec("INSERT INTO t_order (id,orderid,parentid,itemid,dt,printerid,price,sum,quantity,"
                             "servicesum,discountsum,salesum,printed,measure_id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             {l.id, l.order, l.parent, l.item, l.dt.isValid() ? l.dt : QVariant("2026-12-26 09:30:00"),
                              l.printer, l.price, l.sum, l.quantity, l.servicesum, l.discountsum, l.salesum,
                              l.printed, l.measure});
    }

    bool add_orders()
    {
        const QVariant none;
        // 1 cash 500 and 2 split with a cash share of 500: two takings of 500; 3 returns a soup of 1; 4 and 5 are
        // the salon's; 90 is the older shift's, 91 the other point's.
        const bool orders = order(1, current_shift, 0, OrderFixture::cash_type, 500, 0, 50, 2, 5, 8)
                            && order(2, current_shift, 0, 0, 800, 0, 0, 1, 5, none)
                            && order(3, current_shift, 1, OrderFixture::cash_type, -250, 0, 0, 0, 5, none)
                            && order(4, current_shift, 0, OrderFixture::card_type, 2500, 100, 0, 3, 6, 8)
                            && order(5, current_shift, 0, OrderFixture::other_type, 600, 0, 0, 1, 7, none)
                            && order(90, older_shift, 0, OrderFixture::cash_type, 777, 0, 0, 9, 5, 8)
                            && order(91, other_point_shift, 0, OrderFixture::cash_type, 99999, 0, 0, 50, 5, 8);
        const QList<Line> lines = {
            {1, 1, 0, 500, 2, 250, 500, 450, 1, 1, 1, 0, 50},
            {2, 2, 0, 501, 4, 200, 800, 800, none, none, 1},
            {3, 2, 0, 501, -1, 200, -200, -200, none, none, 1, 0, 0, "2026-12-26 10:00:00"},
            {4, 2, 0, 503, -0.5, 25, -12.5, -12.5, none, none, 0, 0, 0, "2026-12-26 10:05:00"},
            {5, 2, 0, 501, -1, 200, -200, -200, none, none, -1},
            {6, 3, 0, 500, -1, 250, -250, -250, 1, 1, -1},
            {7, 4, 0, 502, 1, 1000, 1000, 1000, 1, none, 1},
            {8, 4, 7, 505, 1, 200, 200, 200, none, none, 1},
            {9, 4, 0, 500, 2, 500, 1000, 1000, 1, 1, 1, 100},
            {10, 4, 0, 503, 1, 500, 500, 500, none, none, 1},
            {11, 5, 0, 502, 1, 600, 600, 600, none, none, 1},
            {12, 90, 0, 500, 1, 777, 777, 777, 1, 1, 1},
            {13, 91, 0, 500, 1, 99999, 99999, 99999, 1, 1, 1},
        };
        for (const Line &l : lines)
            if (!line(l))
                return false;
        // Order 2 has payment type 0 and is paid in two parts, 500 in cash and 300 by card, which
        // add up to its total of 800.
        return orders
               && database.exec("INSERT INTO t_order_price_type (orderid,pricetypeid,parentid,sum,sum_client) "
                                "VALUES (2,?,0,500,0),(2,?,0,300,0)",
                                {OrderFixture::cash_type, OrderFixture::card_type});
    }
};

// The order store's fixture, the documents' settings and the shift's rows, on the test's database kind.
#define SHIFT_FIXTURE_OPEN(with_orders)                                                                          \
    PRINT_FIXTURE_OPEN();                                                                                        \
    ShiftFixture shift(database);                                                                                \
    QVERIFY2(shift.prepare(with_orders), qPrintable(shift.error()))

// Names of the printed PDF files, sorted. A folder that does not exist gives an empty list, so
// "nothing was printed" can be checked by size right after init() has removed it.
QStringList check_files()
{
    return QDir(PrintFixture::check_folder()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
}

// Period text of a shift not yet closed, such as "ОТ: 26.12.2026 9:05:00 ДО: --:--:--". The
// opening time comes from the clock, so tests match its shape; the hour may have one digit.
const QRegularExpression open_period("^ОТ: \\d\\d\\.\\d\\d\\.\\d{4} \\d{1,2}:\\d\\d:\\d\\d ДО: --:--:--$");

}

// The shift reports on both kinds from the rows of a shift, read back through the report recorder and from the
// files they print.
class TestReports : public QObject
{
    Q_OBJECT
public:
    explicit TestReports(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        // One object serves all tests, so the reports must work from the database open at the time
        // of the call and not from an earlier test's.
        DM_REPORTS = new TDM_REPORTS;
    }

    void cleanupTestCase()
    {
        delete DM_REPORTS;
        DM_REPORTS = nullptr;
    }

    // Starts each test with no printed files and the wide paper, so file counts and template names
    // do not depend on which tests ran before.
    void init()
    {
        QDir(PrintFixture::check_folder()).removeRecursively();
        set_registry_value("paper_58", "0");
        DM_PRINT = new TDM_PRINT;
    }

    void cleanup()
    {
        delete DM_PRINT;
        DM_PRINT = nullptr;
        // at_close() registers the report slots, and this pointer is global. Clearing it keeps a
        // later test that closes a shift from calling the report unless it registers the slots
        // again.
        do_total_report_slot = nullptr;
    }

    void total_report_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("with_orders");
        QTest::addColumn<int>("change_id");
        QTest::addColumn<QStringList>("figures");  // guests, total_bill, total_order, total_refuse, sum_refuse
        QTest::addColumn<QStringList>("payments"); // typepayname|summa
        QTest::addColumn<QStringList>("employees"); // waitername|billcount|handsum|summa
        QTest::addColumn<QStringList>("divisions"); // category|quantity|servicesum|avgsum
        QTest::addColumn<QStringList>("clients");  // clientname|billcount|poscount|summa|summa2
        // One expected total report; an empty list means that data set has no rows.
        struct Case
        {
            const char *name;
            bool with_orders;
            int change_id;
            QStringList figures, payments, employees, divisions, clients;
        };
        // Guests are 2 + 1 + 0 + 3 + 1 = 7 and bills are the five orders, the return included. The
        // refused sum is -200 - 12.5 = -212.5, shown as -213.
        const QStringList current_figures = {"7", "5", "6", "-2", "-213"};
        // Cash is 500 of order 1 plus the 500 share of order 2; card is 2500 of order 4 plus the
        // 300 share. The return of 250 has a row of its own and is not taken off the cash.
        const QStringList current_payments = {"Наличные|1000", "Наличные (Возврат)|-250", "Карта|2800", "Сертификат|600"};
        // The first employee has orders 1, 2 and 3: 500 + 800 - 250 = 1050. The return counts as a
        // bill here too.
        const QStringList current_employees = {"Иванова|3|0|1050", "Петров|1|100|2500", "Сидорова|1|0|600"};
        // Lines are grouped by printer, those without one first: 4 - 1 - 0.5 - 1 + 1 + 1 = 3.5
        // pieces. The kitchen's sum is built from sale sums: 450 - 250 + 1000 + 1000 = 2200.
        const QStringList current_divisions = {"Отсутствует|3.5|0|1487.5", "Кухня|4|100|2200"};
        // Orders 1 and 4 of this client: 500 + 2500 = 3000, and 3050 with the discount of 50 added
        // back. The positions are quantities, 2 + 1 + 1 + 2 + 1 = 7, and here the material line
        // counts.
        const QStringList current_clients = {"Смирнов|2|7|3000|3050"};
        const QList<Case> cases = {
            {"an empty shift", false, 0, {"0", "0", "0", "0", "0"}, {}, {}, {}, {}},
            {"the current shift as 0", true, 0, current_figures, current_payments, current_employees,
             current_divisions, current_clients},
            {"the current shift by its id", true, current_shift, current_figures, current_payments,
             current_employees, current_divisions, current_clients},
            {"the older shift by its id", true, older_shift, {"9", "1", "1", "0", "0"}, {"Наличные|777"},
             {"Иванова|1|0|777"}, {"Кухня|1|0|777"}, {"Смирнов|1|1|777|777"}},
        };
        // Crosses each database kind with each case, so both kinds are held to the same expected
        // texts.
        for (const QString &kind : TestDatabase::kinds())
            for (const Case &c : cases)
                TestDatabase::newRow(kind, c.name) << c.with_orders << c.change_id << c.figures << c.payments
                                                   << c.employees << c.divisions << c.clients;
    }
    void total_report()
    {
        QFETCH(bool, with_orders);
        QFETCH(int, change_id);
        QFETCH(QStringList, figures);
        QFETCH(QStringList, payments);
        QFETCH(QStringList, employees);
        QFETCH(QStringList, divisions);
        QFETCH(QStringList, clients);
        // This is a macro because its QVERIFY2 must return from the test itself when the fixture
        // fails; in a helper function the test would run on without its rows.
        SHIFT_FIXTURE_OPEN(with_orders);
        // Must exist before the report is called, since the checks read the report from its list.
        TReportRecorder recorder;
        DM_REPORTS->do_total_report(false, false, QString(), change_id);
        QCOMPARE(recorder.reports.size(), 1);
        const TRecordedReport &report = recorder.reports[0];
        QCOMPARE(report.output, QString("preview"));
        QVERIFY(report.file.endsWith("/reports/total_report.fr3"));
        // The period is the current shift's whichever shift is reported.
        QVERIFY2(open_period.match(report.variable("period")).hasMatch(), qPrintable(report.variable("period")));
        QStringList shown;
        // The names stand in the order of the `figures` column; the two lists are compared by
        // position.
        for (const char *name : {"guests", "total_bill", "total_order", "total_refuse", "sum_refuse"})
            shown << report.variable(name);
        QCOMPARE(shown, figures);
        QCOMPARE(rows_of(report.dataSet("f_data_set_payment"), {"typepayname", "summa"}), payments);
        QCOMPARE(rows_of(report.dataSet("f_data_set_employee"), {"waitername", "billcount", "handsum", "summa"}),
                 employees);
        QCOMPARE(rows_of(report.dataSet("f_data_set_divisions"), {"category", "quantity", "servicesum", "avgsum"}),
                 divisions);
        QCOMPARE(rows_of(report.dataSet("f_data_set_clients"), {"clientname", "billcount", "poscount", "summa", "summa2"}),
                 clients);
        QVERIFY(!report.prepared.pages.isEmpty());
    }

    void period_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("state");
        for (const QString &kind : TestDatabase::kinds())
            for (const char *state : {"no shift", "open", "closed"})
                TestDatabase::newRow(kind, state) << QString(state);
    }
    // Walks the period text through its three states: no shift at all, an open one and a closed
    // one. Each state returns once checked, so the shift is opened only for the last two.
    void period()
    {
        QFETCH(QString, state);
        ORDER_FIXTURE_OPEN();
        if (state == "no shift") {
            QCOMPARE(get_change_period_text(), QString("--.--.--"));
            return;
        }
        QVERIFY(fixture.open_shift());
        if (state == "open") {
            QVERIFY2(open_period.match(get_change_period_text()).hasMatch(), qPrintable(get_change_period_text()));
            return;
        }
        // Fixed times make the exact text testable. 09:05:00 must come out as "9:05:00", without
        // the leading zero, while the day and month keep two digits.
        QVERIFY(database.exec("UPDATE d_changes SET dtopen='2026-12-26 09:05:00', dtclosed='2026-12-26 21:30:15', "
                              "closed=1"));
        QCOMPARE(get_change_period_text(), QString("ОТ: 26.12.2026 9:05:00 ДО: 26.12.2026 21:30:15"));
    }

    void reports_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("data_set");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        // `name` is both the row's title and the key by which reports() picks the call, so
        // renaming a case can send it to another report.
        struct Case
        {
            const char *name, *file, *data_set;
            QStringList columns, rows;
        };
        // Acts merge lines of the same item and price. Soup at 250 is 2 sold less 1 returned, with
        // 450 - 250 = 200; soup at 500 stays a separate row. In the extended act the plan sum is
        // price times quantity, 250, and the profit is 200 - 250 = -50, the discount given. In the
        // salon report the first employee earns just 99 % of -12.5 on item 503, which is -12.375,
        // shown as -12.38.
        const QList<Case> cases = {
            {"act without grouping", "act.fr3", "f_data_set_act", {"group_field", "name", "quantity", "price", "avgsum"},
             {"Без группировки|Стрижка|1|600|600", "Без группировки|Стрижка|1|1000|1000",
              "Без группировки|Суп (шт)|1|200|200", "Без группировки|Суп (шт)|2|500|1000",
              "Без группировки|Хлеб|-0.5|25|-12.5", "Без группировки|Хлеб|1|500|500", "Без группировки|Чай|2|200|400"}},
            {"act by kitchen", "act.fr3", "f_data_set_act", {"group_field", "name", "quantity", "avgsum"},
             {"Без подразделения|Стрижка|1|600", "Без подразделения|Хлеб|-0.5|-12.5", "Без подразделения|Хлеб|1|500",
              "Без подразделения|Чай|2|400", "Кухня|Стрижка|1|1000", "Кухня|Суп (шт)|1|200", "Кухня|Суп (шт)|2|1000"}},
            {"extended act", "big_act.fr3", "f_data_set_big_act",
             {"group_field", "name", "quantity", "discountsum", "servicesum", "plan_price", "plan_sum", "profit"},
             {"1|Стрижка|1|0|0|600|600|0", "1|Стрижка|1|0|0|1000|1000|0", "1|Суп (шт)|1|50|0|250|250|-50",
              "1|Суп (шт)|2|0|100|500|1000|0", "1|Хлеб|-0.5|0|0|25|-12.5|0", "1|Хлеб|1|0|0|500|500|0",
              "1|Чай|2|0|0|200|400|0"}},
            {"returns", "return_report.fr3", "f_data_set_big_act",
             {"name", "quantity", "price", "avgsum", "plan_price", "plan_sum"},
             {"Суп (возврат)|-1|-250|-250|-250|-250"}},
            {"refusals", "refuses_report.fr3", "f_data_set_refuse", {"idout", "dt", "name", "count", "price", "sum"},
             {"2|26.12.2026 10:00:00|Чай|-1|200|-200", "2|26.12.2026 10:05:00|Хлеб|-0.5|25|-12.5"}},
            // A 1000 line of an item at 20 % earns 200, a 500 line at the general 10 % 50, a 1000 service at 30 %
            // with 200 of materials 240; a rate of one employee is no other's, one of services only earns their rate.
            {"salon", "salon_report.fr3", "f_data_set_salon",
             {"waitername", "sumserviceorder", "sumitemorder", "consumption", "sumsalary"},
             {"Иванова|0|587.5|0|-12.38", "Петров|1000|1500|200|490", "Сидорова|600|0|0|300"}},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const Case &c : cases)
                TestDatabase::newRow(kind, c.name) << QString(c.name) << QString(c.file) << QString(c.data_set)
                                                   << c.columns << c.rows;
    }
    void reports()
    {
        QFETCH(QString, report);
        QFETCH(QString, file);
        QFETCH(QString, data_set);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, rows);
        SHIFT_FIXTURE_OPEN(true);
        TReportRecorder recorder;
        // "extended act" does not start with "act" and so reaches its own branch; "act by kitchen"
        // passes 1 for grouping and "act without grouping" passes 0.
        if (report.startsWith("act"))
            DM_REPORTS->do_act(report.contains("kitchen") ? 1 : 0);
        else if (report == "extended act")
            DM_REPORTS->big_act();
        else if (report == "returns")
            DM_REPORTS->return_report();
        else if (report == "refusals")
            DM_REPORTS->do_refuses_report();
        else
            DM_REPORTS->do_salon_report();
        // Some failures are told in a message and not raised, so a clean run needs both no message
        // and one recorded report.
        QCOMPARE(seam.shown.size(), 0);
        QCOMPARE(recorder.reports.size(), 1);
        const TRecordedReport &recorded = recorder.reports[0];
        QVERIFY2(recorded.file.endsWith("/reports/" + file), qPrintable(recorded.file));
        QVERIFY(open_period.match(recorded.variable("period")).hasMatch());
        QCOMPARE(rows_of(recorded.dataSet(data_set), columns), rows);
        // Takings less salaries: services 1600 and items 2087.5 make 3687.5, and the salaries are
        // -12.38 + 490 + 300 = 777.62. The 200 of materials is not taken off here.
        if (report == "salon")
            QCOMPARE(recorded.variable("total_cash"), QString("2909.88"));
    }

    // The total report on the file printer and as a picture; the preview's "Печать" goes to the receipt printer.
    void outputs_data() { TestDatabase::addKinds(); }
    void outputs()
    {
        SHIFT_FIXTURE_OPEN(true);
        // No recorder is set up in this test: the reports really go to files and to the preview
        // window.
        DM_REPORTS->do_total_report(true, false, QString(), 0);
        QStringList files = check_files();
        QCOMPARE(files.size(), 1);
        QVERIFY2(files[0].endsWith("_PDF_total_report.pdf"), qPrintable(files[0]));
        const QString text = PrintFixture::printed_documents().value(files[0]);
        // The last text, 4150, is the sum of the payments: 1000 - 250 + 2800 + 600.
        for (const char *wanted : {"Итоговый отчет", "За смену:", "ДО: --:--:--", "Всего счетов:", "Наличные (Возврат)",
                                      "Сертификат", "Смирнов", "Отсутствует", "Итого:", "4150"})
            QVERIFY2(text.contains(wanted), qPrintable(QString(wanted) + " missing in\n" + text));

        QTemporaryDir dir;
        const QString picture = dir.path() + "/total.bmp";
        DM_REPORTS->do_total_report(true, true, picture, 0);
        QCOMPARE(QImage(picture, "BMP").width(), 640);
        // Still one PDF: the picture call writes its own file and prints nothing besides.
        QCOMPARE(check_files().size(), 1);

        // The driver must be in place before do_act(), because the modal preview holds that call
        // until its window closes. Print is clicked first, as the close button ends the window.
        ModalDriver<TFM_REPORT_PREVIEW> driver("FM_REPORT_PREVIEW", [](TFM_REPORT_PREVIEW *window) {
            window->findChild<QPushButton *>("btn_print")->click();
            window->findChild<QPushButton *>("btn_close")->click();
        });
        DM_REPORTS->do_act(0);
        QCOMPARE(driver.seen, QString("FM_REPORT_PREVIEW"));
        files = check_files();
        QCOMPARE(files.size(), 2);
        // If no such file was printed, value(0) gives an empty name, the lookup gives no text, and
        // the check fails listing the files that were found.
        const QString act = files.filter("_PDF_act.pdf").value(0);
        QVERIFY2(PrintFixture::printed_documents().value(act).contains("Суп (шт)"), qPrintable(files.join(", ")));
        QCOMPARE(seam.shown.size(), 0);
    }

    // paper_58 is read from the registry at each call: the flag loaded at start-up does not decide.
    void paper_width_data() { TestDatabase::addKinds(); }
    void paper_width()
    {
        SHIFT_FIXTURE_OPEN(true);
        TReportRecorder recorder;
        // Sets the flag in memory against the registry, where init() wrote "0". The first act must
        // still take the wide template, which shows that the registry decides.
        paper_58 = true;
        DM_REPORTS->do_act(0);
        set_registry_value("paper_58", "1");
        DM_REPORTS->do_act(0);
        DM_REPORTS->do_total_report(false, false, QString(), 0);
        // Called while the registry says narrow, yet expected as big_act.fr3: the extended act
        // keeps its 80 mm template.
        DM_REPORTS->big_act();
        set_registry_value("paper_58", "0");
        DM_REPORTS->do_total_report(false, false, QString(), 0);
        QStringList used;
        for (const TRecordedReport &report : recorder.reports)
            used << QFileInfo(report.file).fileName();
        QCOMPARE(used, QStringList({"act.fr3", "act_58.fr3", "total_report_58.fr3", "big_act.fr3", "total_report.fr3"}));
        for (const TRecordedReport &report : recorder.reports)
            QCOMPARE(report.prepared.pages.value(0).size.width(), report.file.contains("_58") ? 58.0 : 80.0);
    }

    // Closing the shift prints the total report of the closed shift; a missing template is told with its file and
    // the shift stays closed.
    void at_close_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("template_missing");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "printed") << false;
            TestDatabase::newRow(kind, "template missing") << true;
        }
    }
    void at_close()
    {
        QFETCH(bool, template_missing);
        SHIFT_FIXTURE_OPEN(true);
        // Connects the reports to the closing of a shift; without it close_change() would have no
        // total report to call.
        register_reports_slots();
        const QString path = program_dir + "/reports/total_report.fr3";
        if (template_missing)
            QVERIFY(QFile::rename(path, path + ".away"));
        DM_WORK_BASE->close_change();
        // Put back before any check, because a failed check returns from the test at once and
        // would leave later tests without the template.
        if (template_missing)
            QVERIFY(QFile::rename(path + ".away", path));
        QCOMPARE(database.scalar("SELECT closed FROM d_changes WHERE id=?", {current_shift}).toInt(), 1);
        if (template_missing) {
            QCOMPARE(seam.shown.size(), 1);
            QVERIFY2(seam.shown[0].text.startsWith("Не удалось распечатать \"Итоговый отчет\"! ")
                         && seam.shown[0].text.contains("total_report.fr3"),
                     qPrintable(seam.shown[0].text));
            QCOMPARE(check_files().size(), 0);
            return;
        }
        QCOMPARE(seam.shown.size(), 0);
        const QStringList files = check_files();
        QCOMPARE(files.size(), 1);
        const QString text = PrintFixture::printed_documents().value(files[0]);
        // The report must be made after the closing time is stored, or the period would still end
        // in dashes. The first ten characters, such as "ОТ: 26.12.", are looked for first.
        QVERIFY2(!text.contains("--:--:--") && text.contains(get_change_period_text().mid(0, 10)), qPrintable(text));
        // Runs of white space are reduced to single blanks on both sides, since the printed period
        // may be broken over lines.
        QVERIFY2(text.simplified().contains(get_change_period_text().simplified()), qPrintable(text));
    }

    // The guests' query alone may fail and the total report goes on; a salon report that fails once its rows are
    // read says so; a missing template raises naming its file.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        for (const QString &kind : TestDatabase::kinds())
            for (const char *failure : {"guests", "salon template", "act template"})
                TestDatabase::newRow(kind, failure) << QString(failure);
    }
    void failures()
    {
        QFETCH(QString, failure);
        SHIFT_FIXTURE_OPEN(true);
        TReportRecorder recorder;
        const QString folder = program_dir + "/reports/";
        const QString file = failure == "salon template" ? "salon_report.fr3" : "act.fr3";
        QString raised;
        if (failure == "guests") {
            // Makes the guests' query fail while the others still work: the report must come out
            // without a "guests" variable and with its five bills.
            QVERIFY(database.exec("ALTER TABLE d_order DROP COLUMN guestcount"));
            DM_REPORTS->do_total_report(false, false, QString(), 0);
            QCOMPARE(recorder.reports.size(), 1);
            QVERIFY(!recorder.reports[0].hasVariable("guests"));
            QCOMPARE(recorder.reports[0].variable("total_bill"), QString("5"));
            return;
        }
        // The shipped template is set aside in both remaining cases; the salon case then puts a
        // different one in its place.
        QVERIFY(QFile::rename(folder + file, folder + file + ".away"));
        if (failure == "salon template") {
            QFile broken(folder + file);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            // A readable template that asks for a field the salon data set lacks, so the failure
            // comes while the report is being prepared, after the rows are read.
            broken.write("<report><page><band data=\"f_data_set_salon\"><row><memo>[f_data_set_salon.bonus]</memo>"
                         "</row></band></page></report>");
        }
        try {
            // An exception is caught here so that the templates are restored before the checks
            // run.
            failure == "salon template" ? DM_REPORTS->do_salon_report() : DM_REPORTS->do_act(0);
        } catch (const std::exception &error) {
            raised = error.what();
        }
        // QFile::rename does not overwrite, so the substitute must go first. In the act case there
        // is nothing to remove and the result is ignored.
        QFile::remove(folder + file);
        QVERIFY(QFile::rename(folder + file + ".away", folder + file));
        QCOMPARE(recorder.reports.size(), 0);
        // The two reports fail in different ways: the salon report shows one message and raises
        // nothing, the act raises and shows nothing. Callers of do_act() therefore have to catch.
        if (failure == "salon template") {
            QCOMPARE(raised, QString());
            QCOMPARE(seam.shown.size(), 1);
            QVERIFY2(seam.shown[0].text.contains("в наборе данных f_data_set_salon нет поля bonus"),
                     qPrintable(seam.shown[0].text));
        } else {
            QVERIFY2(raised.contains("act.fr3") && raised.contains("файл не найден"), qPrintable(raised));
            QCOMPARE(seam.shown.size(), 0);
        }
    }

    void by_name_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // An empty file means the name starts no report. Names are matched with their case:
        // "total" gives the report and "Total" does not.
        const QList<std::pair<const char *, const char *>> cases = {
            {"total", "total_report.fr3"}, {"big_akt", "big_act.fr3"},         {"salon", "salon_report.fr3"},
            {"refuse_report", "refuses_report.fr3"}, {"akt", ""}, {"cash", "cash_report.fr3"}, {"x_rep", ""}, {"z_rep", ""},
            {"Total", ""}, {"unknown", ""}};
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &[name, file] : cases)
                TestDatabase::newRow(kind, name) << QString(name) << QString(file);
    }
    void by_name()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        SHIFT_FIXTURE_OPEN(true);
        TReportRecorder recorder;
        // Filled beforehand to prove that the call clears it, for known and unknown names alike.
        QString result = "earlier answer";
        do_report_by_name(name, result);
        QCOMPARE(result, QString());
        QStringList used;
        for (const TRecordedReport &report : recorder.reports)
            used << QFileInfo(report.file).fileName();
        QCOMPARE(used, file.isEmpty() ? QStringList() : QStringList{file});
    }

    // Every shipped shift template prepares, in both widths, for an empty shift and for one with rows.
    void templates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("with_orders");
        QTest::addColumn<bool>("narrow");
        for (const QString &kind : TestDatabase::kinds())
            for (const bool with_orders : {false, true})
                for (const bool narrow : {false, true})
                    TestDatabase::newRow(kind, QString(with_orders ? "with orders" : "empty") + (narrow ? ", 58 mm" : ""))
                        << with_orders << narrow;
    }
    // Checks that the templates fit their data, not the figures: a field missing from a data set
    // would show up as a message or an exception.
    void templates()
    {
        QFETCH(bool, with_orders);
        QFETCH(bool, narrow);
        SHIFT_FIXTURE_OPEN(with_orders);
        set_registry_value("paper_58", narrow ? "1" : "0");
        TReportRecorder recorder;
        DM_REPORTS->do_total_report(false, false, QString(), 0);
        DM_REPORTS->do_act(0);
        DM_REPORTS->do_act(1);
        DM_REPORTS->big_act();
        DM_REPORTS->return_report();
        DM_REPORTS->do_refuses_report();
        DM_REPORTS->do_salon_report();
        QCOMPARE(seam.shown.size(), 0);
        // One for each call above, the act counting twice for its two groupings.
        QCOMPARE(recorder.reports.size(), 7);
        for (const TRecordedReport &report : recorder.reports) {
            QCOMPARE(report.prepared.pages.size(), 1);
            // Even a shift without orders must give a page with something on it, such as its
            // headings.
            QVERIFY2(!report.prepared.pages[0].items.isEmpty(), qPrintable(report.file));
        }
    }
};

// The environment is declared first, so it outlives both the application and the test object that
// keeps a reference to it. The exit code is the number of failed tests.
int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    // Closing the preview in outputs() may close the last window, which would otherwise make the
    // application quit in the middle of the run.
    app.setQuitOnLastWindowClosed(false);
    TestReports test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reports.moc"
