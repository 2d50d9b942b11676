// The back office's reports offscreen on both kinds against the emulator: the fields each load sends, every kind of
// answer a load can get (a load is whole or leaves the previous rows, load time and label), and the previews of the
// cash desk, deposit and material reports.
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "payment/U_DM_REPORTS.h"
#include "payment/U_FM_CASH_REPORT.h"
#include "payment/U_FM_MATERIAL_REPORT.h"
#include "platform/report/ReportRecorder.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QtTest>

#include <algorithm>

namespace {

// loads() stores this load time before each load. A new time is recognised there by its differing
// from this text, a kept one by its being equal.
const QString old_time = QStringLiteral("01.12.2026 8:00:00");

// One of the three reports: its script, the key its test lines are set for, its table, a text column (the trigger
// refuses "fail" there), two valid lines, the field of a line that must be a number, and the label's caption.
struct TReportCase
{
    const char *name, *script, *table, *text_column;
    // Both are zero-based positions in a line split at ';'. In the cash line "7;Касса 1;1;Закуп
    // товара;100;50;20;130" text_field 1 is "Касса 1" and number_field 4 is "100".
    int text_field, number_field;
    QStringList lines;
    // With an empty option, as for the deposits, loads() skips the checks of the stored time and
    // compares only the beginning of the label with the caption.
    const char *option, *caption;
};

// fields() picks the reports by position, cash at 0, deposits at 1 and material at 2, so a new
// entry belongs at the end. loads() damages the second line of a report, so the first has to stay
// valid.
const QList<TReportCase> report_cases = {
    {"cash", "/front/php_local/get_cash_report_data.php", "temp_cash", "cashname", 1, 4,
     {"7;Касса 1;1;Закуп товара;100;50;20;130", "7;Касса 1;2;Размен;0;10.5;0;10.5"}, "cash_date",
     "Дата актуальных данных по кассе:"},
    {"deposits", "/front/php_local/get_dep_report_data.php", "temp_dep", "fio", 1, 3,
     {"3;Иванова Анна;Админ;5000;0;2026-12-27 09:00:00", "4;Петров;Админ;700;1;2026-12-27 10:00:00"}, "",
     "Дата актуальных данных по депозитам:"},
    {"material", "/front/php_local/get_material_report_data.php", "temp_material", "warehousename", 2, 7,
     {"500;7;Склад;1;Закуп;1;шт;1;2;3;4;5;6;7;8;9;10;11;12", "501;7;Склад;1;Закуп;1;шт;2;2;4;1;2;2;0;0;0;1;2;2"},
     "material_date", "Дата актуальных данных по остаткам:"},
};

// The name has to be one from report_cases, because the search result is dereferenced directly.
// The reference stays valid, as the list is a constant that lives as long as the program.
const TReportCase &report_case(const QString &name)
{
    return *std::find_if(report_cases.begin(), report_cases.end(),
                         [&](const TReportCase &c) { return name == c.name; });
}

// The row each table holds before a load, and the value of its text column.
const QMap<QString, QString> old_rows = {
    {"temp_cash", "INSERT INTO temp_cash (cashid,cashname,inout_type,inout_name,sum_start,sum_in,sum_out,sum_end) "
                  "VALUES (7,'Прежняя',1,'Прежняя',1,2,0,3)"},
    {"temp_dep", "INSERT INTO temp_dep (clid,fio,employ,depos,fromfront,dtime) VALUES (9,'Прежняя','А',1,0,NULL)"},
    {"temp_material", "INSERT INTO temp_material (item_id,warehouseid,warehousename) VALUES (1,7,'Прежняя')"}};

// The refusal has to come from the database itself in the middle of a load: the first line is
// inserted, the second stopped. SQLite does it with RAISE(ABORT), the other kind with SIGNAL,
// where SQLSTATE 45000 is the general state for user-defined errors.
QString trigger_statement(const TestDatabase &database, const TReportCase &report)
{
    const QString column = report.text_column;
    if (database.kind() == "sqlite")
        return "CREATE TRIGGER refuse_fail BEFORE INSERT ON " + QString(report.table) + " WHEN NEW." + column
               + "='fail' BEGIN SELECT RAISE(ABORT,'refused'); END";
    return "CREATE TRIGGER refuse_fail BEFORE INSERT ON " + QString(report.table) + " FOR EACH ROW BEGIN IF NEW."
           + column + "='fail' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END";
}

QStringList column_texts(TestDatabase &database, const QString &table, const QString &column)
{
    QSqlQuery query(database.db());
    // Ordering by id gives the rows in the order of their insertion, so loads() can compare them
    // with the lines without sorting.
    query.exec("SELECT " + column + " FROM " + table + " ORDER BY id");
    QStringList texts;
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

QString label_text(QWidget *window)
{
    // The lookup goes by object name, so the report windows have to keep a label named "Label1";
    // findChild returns null for any other name.
    return window->findChild<QLabel *>("Label1")->text();
}

// Columns are looked up by name, so a row's text follows the order of the columns asked for, not
// that of the data set. A NULL becomes an empty part: a material row without name and cost reads
// "|0|1|0|1|".
QStringList rows_of(const ReportData &data, const QStringList &columns)
{
    QStringList rows;
    for (const QVariantList &row : data.rows) {
        QStringList texts;
        for (const QString &column : columns)
            texts << reportValueText(row.value(data.column(column)));
        rows << texts.join('|');
    }
    return rows;
}

}

// One emulator and one DM_REPORTS serve the whole class, while each test call opens its own
// database and prepares it with an open shift. The load tests set the emulator's lines, run a load
// in a window and read back the table, the option and the label. The preview tests write rows
// straight into the table and check what TReportRecorder caught.
class TestCashDeskReports : public QObject
{
    Q_OBJECT
public:
    // Only a reference is kept, so the environment has to outlive the test object; main() declares
    // it first.
    explicit TestCashDeskReports(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;
    TestBackoffice backoffice;

    bool prepare(TestDatabase &database, OrderFixture &fixture)
    {
        // The material load sends this global as its warehouseid field, and the emulator's
        // material lines are set under the same key, 7.
        warehouseid = 7;
        // The sign-in writes the workplace's cash desk (7 in the demo chain) into t_workplace.
        return database.applySchema({"temp_cash", "temp_dep", "temp_material"}) && fixture.open_shift();
    }

    // The lines travel as one value separated by line feeds. An empty list sends "lines=" with no
    // text after it, which is a different answer from the single line "empty".
    bool set_rows(const TReportCase &report, const QString &key, const QStringList &lines)
    {
        return backoffice.control({"action=report_rows", "script=" + QString(report.script), "key=" + key,
                                   "lines=" + lines.join('\n')});
    }

    // The report's load in its window: the answer, the label after it; a raised failure's text in raised.
    static bool load(const QString &name, int time_out, QString &label, QString &raised)
    {
        if (name == "material") {
            // The material load uses the sign-in the workstation made at its start.
            DM_HTTP->auth(DM_BASE->dbConnect());
            TFM_MATERIAL_REPORT window;
            window.post_time_out = time_out;
            // loaded stays false when begin_update raises, so a raised failure also counts as an
            // unsuccessful load. The cash and deposit loads below have no catch: their failures
            // are expected to come back as false.
            bool loaded = false;
            try {
                loaded = window.begin_update();
            } catch (const std::exception &error) {
                raised = error.what();
            }
            // The label is read after the catch and while the window still exists, so it is
            // checked after a raised failure too.
            label = label_text(&window);
            return loaded;
        }
        TFM_CASH_REPORT window;
        window.post_time_out = time_out;
        // One window serves two reports: begin_update loads the cash desk, begin_update_dep the
        // deposits, and both write to the same Label1.
        const bool loaded = name == "cash" ? window.begin_update() : window.begin_update_dep();
        label = label_text(&window);
        return loaded;
    }

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        // The preview tests call the reports through this global. It is made once for the class
        // and set back to null in cleanupTestCase, so no dead pointer is left behind.
        DM_REPORTS = new TDM_REPORTS;
    }

    void cleanupTestCase()
    {
        delete DM_REPORTS;
        DM_REPORTS = nullptr;
        backoffice.close();
    }

    void init()
    {
        // QTest calls init before each data row. fields() counts exactly one request per script
        // and loads() plants faults, so neither requests nor faults of an earlier row may remain
        // in the emulator.
        QVERIFY(backoffice.reset());
        // The "signed out" rows of loads() overwrite pass, and cash_preview() turns paper_58 on.
        // Writing all three values here keeps such a change within its own row.
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        set_registry_value("paper_58", "0");
    }

    // With the sign-in forgotten, the next row has to sign in again with the login and pass that
    // init wrote.
    void cleanup() { TestBackoffice::forgetSignIn(); }

    // Each script gets its fields; without lines set for them the emulator answers "empty".
    void fields_data() { TestDatabase::addKinds(); }
    void fields()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(fixture.error() + database.lastError()));
        QString label, raised;
        // The results are ignored because only the requests matter here. raised is written on an
        // exception alone, so the single check at the end is enough for the material load, which
        // must take "empty" without raising.
        for (const TReportCase &report : report_cases)
            load(report.name, 10000, label, raised);
        // The first value depends on the database: change_id is the link id of the shift that
        // prepare opened. The 7 is the cash desk in one request and the warehouse in another.
        const QList<std::pair<const char *, QStringList>> expected = {
            {report_cases[0].script, {"change_id=" + QString::number(DM_BASE->get_change_idlink()), "cash_id=7"}},
            {report_cases[1].script, {"workplaceid=1001", "idautomated_point=101"}},
            {report_cases[2].script, {"warehouseid=7"}}};
        for (const auto &[script, fields] : expected) {
            const QList<TestBackoffice::Request> posts = backoffice.requests(script);
            QCOMPARE(posts.size(), 1);
            // The fields are compared as a list, so their order in the request counts as well as
            // their names and values.
            QStringList sent;
            for (const auto &[name, value] : posts[0].fields)
                sent << name + "=" + value;
            QCOMPARE(sent, fields);
        }
        QCOMPARE(raised, QString());
    }

    // Every answer a load can get. outcome: "loaded" (the new lines, the option's new time on the label),
    // "cleared" (no rows), "kept" (the previous rows, option and label). The report previews what the table holds.
    void loads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("label");   // the label expected where outcome does not decide it
        QTest::addColumn<bool>("raises");
        struct Case
        {
            const char *report, *answer;
            bool result;
            // "initial" stands for the label a window shows before a load, "" for an emptied
            // label. For "loaded" rows the value is not used.
            const char *outcome, *label;
            bool raises;
        };
        // The same answer has different results by report. "empty" keeps the cash and deposit rows
        // and returns false, but clears the material table and returns true. A "timeout" text, a
        // short line or a refused insert gives false for cash and deposits and an exception for
        // material, while a request that runs out of time returns false for material too.
        const QList<Case> cases = {
            {"cash", "valid", true, "loaded", "", false},
            {"cash", "empty", false, "kept", "", false},
            {"cash", "no lines", true, "cleared", "Дата актуальных данных по кассе: ДАННЫХ НЕТ", false},
            {"cash", "timeout text", false, "kept", "initial", false},
            {"cash", "time-out", false, "kept", "initial", false},
            {"cash", "status 500", false, "kept", "initial", false},
            {"cash", "short line", false, "kept", "initial", false},
            {"cash", "no number", false, "kept", "initial", false},
            {"cash", "failing insert", false, "kept", "initial", false},
            {"cash", "signed out", false, "kept", "initial", false},
            {"deposits", "valid", true, "loaded", "", false},
            {"deposits", "empty", false, "kept", "", false},
            {"deposits", "no lines", true, "cleared", "", false},
            {"deposits", "timeout text", false, "kept", "initial", false},
            {"deposits", "short line", false, "kept", "initial", false},
            {"deposits", "failing insert", false, "kept", "initial", false},
            {"deposits", "signed out", false, "kept", "initial", false},
            {"material", "valid", true, "loaded", "", false},
            {"material", "empty", true, "cleared", "", false},
            {"material", "no lines", true, "cleared", "", false},
            {"material", "Warning after lines", true, "cleared", "", false},
            {"material", "timeout text", false, "kept", "initial", true},
            {"material", "time-out", false, "kept", "initial", false},
            {"material", "short line", false, "kept", "initial", true},
            {"material", "no number", false, "kept", "initial", true},
            {"material", "failing insert", false, "kept", "initial", true},
            {"material", "no connection", false, "kept", "initial", false},
        };
        // newRow supplies the kind column itself, so the values streamed here begin with report.
        for (const QString &kind : TestDatabase::kinds())
            for (const Case &c : cases)
                TestDatabase::newRow(kind, QString(c.report) + ", " + c.answer)
                    << QString(c.report) << QString(c.answer) << c.result << QString(c.outcome) << QString(c.label)
                    << c.raises;
    }
    void loads()
    {
        QFETCH(QString, report);
        QFETCH(QString, answer);
        QFETCH(bool, result);
        QFETCH(QString, outcome);
        QFETCH(QString, label);
        QFETCH(bool, raises);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(fixture.error() + database.lastError()));
        const TReportCase &c = report_case(report);
        // Without a previous row, an empty table could not show whether a failed load had kept the
        // contents or deleted them.
        QVERIFY(database.exec(old_rows[c.table]));
        const QString option = c.option;
        if (!option.isEmpty())
            DM_BASE->set_option(option, old_time, database.db());
        // The key has to equal the value the load sends: the cash desk 7, the point 101 for
        // deposits, the warehouse 7 for material. Lines under another key would not reach the
        // load, which would then get "empty".
        const QString key = report == "cash" ? "7" : report == "deposits" ? "101" : "7";
        // A copy is changed, because c.lines is needed again for the expected texts. The short
        // line loses its last field: in the cash report "7;Касса 1;2;Размен;0;10.5;0;10.5" becomes
        // "7;Касса 1;2;Размен;0;10.5;0", seven fields instead of eight.
        QStringList lines = c.lines;
        int time_out = 10000;
        if (answer == "empty")
            lines = {"empty"};
        else if (answer == "no lines")
            lines.clear();
        else if (answer == "Warning after lines")
            lines << "Warning: the period is not closed";
        else if (answer == "timeout text")
            lines = {"timeout"};
        else if (answer == "short line")
            lines[1] = lines[1].section(';', 0, -2);
        else if (answer == "no number") {
            // For cash the second line becomes "7;Касса 1;2;Размен;1,5;10.5;0;10.5". A comma does
            // not make a number for the load, so the whole answer is refused although the first
            // line is valid.
            QStringList fields = lines[1].split(';');
            fields[c.number_field] = "1,5";
            lines[1] = fields.join(';');
        } else if (answer == "failing insert") {
            // Only the second line gets "fail", so the first one passes the trigger. The previous
            // row can then be kept only if the load is undone as a whole.
            QStringList fields = lines[1].split(';');
            fields[c.text_field] = "fail";
            lines[1] = fields.join(';');
            QVERIFY2(database.exec(trigger_statement(database, c)), qPrintable(database.lastError()));
        } else if (answer == "time-out") {
            // The answer is delayed by 3000 against a limit of 300, so the load gives up long
            // before the valid lines arrive.
            time_out = 300;
            QVERIFY(backoffice.setFault(c.script, "delay", "3000"));
        } else if (answer == "status 500") {
            QVERIFY(backoffice.setFault(c.script, "status", "500"));
        } else if (answer == "signed out") {
            // Both steps are needed: a remembered sign-in could be used whatever the password is,
            // and a forgotten one would be renewed with the right password.
            set_registry_value("pass", "wrong");
            TestBackoffice::forgetSignIn();
        } else if (answer == "no connection") {
            // The fault lies on another script than the report's, whose lines stay valid. The load
            // has to give up because of the connection check and leave the rows alone.
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "status", "500"));
        }
        QVERIFY(set_rows(c, key, lines));
        // The label comes from a separate window, opened after old_time is stored and before the
        // load, since a successful load changes the stored time.
        QString initial;
        if (report == "material")
            initial = label_text(std::make_unique<TFM_MATERIAL_REPORT>().get());
        else
            initial = label_text(std::make_unique<TFM_CASH_REPORT>().get());
        QString shown, raised;
        QCOMPARE(load(report, time_out, shown, raised), result);
        QCOMPARE(!raised.isEmpty(), raises);

        // For "cleared" the expected list stays empty. For "loaded" it is the text field of each
        // line, for the deposits "Иванова Анна" and "Петров".
        const QStringList old_texts = {"Прежняя"};
        QStringList expected_rows;
        if (outcome == "loaded")
            for (const QString &line : c.lines)
                expected_rows << line.section(';', c.text_field, c.text_field);
        else if (outcome == "kept")
            expected_rows = old_texts;
        QCOMPARE(column_texts(database, c.table, c.text_column), expected_rows);
        const QString stored = option.isEmpty() ? QString() : DM_BASE->get_option(option, "", database.db());
        // The stored time changes exactly when lines were loaded: a "cleared" load returns true
        // and still leaves old_time in place.
        if (!option.isEmpty())
            QCOMPARE(stored != old_time, outcome == "loaded");
        // After the caption the label has to show the very time that was stored. For the deposits,
        // which have no option here, the caption alone is compared.
        if (outcome == "loaded")
            QVERIFY2(shown.startsWith(QString(c.caption)) && (option.isEmpty() || shown == c.caption + stored),
                     qPrintable(shown));
        else
            QCOMPARE(shown, label == "initial" ? initial : label);
        // An empty initial label would let an emptied label pass as an unchanged one.
        QVERIFY(!initial.isEmpty());

        // The report shows what the table holds, the previous rows after a failed load.
        TReportRecorder recorder;
        if (report == "cash")
            DM_REPORTS->do_cash_report();
        else if (report == "deposits")
            DM_REPORTS->do_dep_report();
        else
            DM_REPORTS->do_material_report("type_in_out");
        // A report is made from an empty table as well, so the "cleared" rows expect one too.
        QCOMPARE(recorder.reports.size(), 1);
        const char *column = report == "cash" ? "cashname" : report == "deposits" ? "fio" : "warehousename";
        // The deposit report uses the same data set name as the cash report. For cash the
        // inout_name column is read instead of cashname; the previous row has "Прежняя" in both,
        // so the expectation for kept rows needs no change.
        QStringList previewed = rows_of(recorder.reports[0].dataSet(report == "material" ? "f_data_set_material"
                                                                                         : "f_data_set_cash"),
                                        {column == QString("cashname") ? "inout_name" : column});
        // Both loaded lines carry the same cash desk name, so their purposes are compared. Each
        // has money coming in, 50 and 10.5, so neither is dropped from the report's lines.
        if (report == "cash" && outcome == "loaded")
            expected_rows = {"Закуп товара", "Размен"};
        // Both lists are sorted because the report may order its rows differently from the table;
        // only the rows themselves are checked.
        std::sort(previewed.begin(), previewed.end());
        std::sort(expected_rows.begin(), expected_rows.end());
        QCOMPARE(previewed, expected_rows);
    }

    // The material lines' empty before_, income_ and outcome_ fields are 0, the after_ ones NULL.
    void material_empty_fields_data() { TestDatabase::addKinds(); }
    void material_empty_fields()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(fixture.error() + database.lastError()));
        // The separators are all there, so this is a full line with twelve empty fields after "шт"
        // and not a short line, which the load would refuse.
        QVERIFY(set_rows(report_case("material"), "7", {"500;7;Склад;1;Закуп;1;шт;;;;;;;;;;;;"}));
        QString label, raised;
        QVERIFY(load("material", 10000, label, raised));
        QSqlQuery row(database.db());
        QVERIFY(row.exec("SELECT before_quantity, before_costsum, income_costprice, outcome_costsum, after_quantity, "
                         "after_costsum FROM temp_material"));
        QVERIFY(row.next());
        // A NULL converted to double also gives 0.0, so isNull has to be checked first to tell a
        // stored 0 from a missing value.
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(!row.isNull(i), qPrintable(QString::number(i)));
            QCOMPARE(row.value(i).toDouble(), 0.0);
        }
        QVERIFY(row.isNull(4));
        QVERIFY(row.isNull(5));
    }

    // The cash desk's totals count every row, its lines only those with money in or out; the 58 mm file on
    // paper_58.
    void cash_preview_data() { TestDatabase::addKinds(); }
    void cash_preview()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(fixture.error() + database.lastError()));
        // The second row has a balance of 1000 but no money in or out, so it shows the difference
        // between the totals and the listed lines.
        QVERIFY(database.exec("INSERT INTO temp_cash (cashid,cashname,inout_type,inout_name,sum_start,sum_in,sum_out,"
                              "sum_end) VALUES (7,'Касса 1',1,'Закуп',100,50,20,130),(7,'Касса 1',2,'Без движения',"
                              "1000,0,0,1000),(7,'Касса 1',3,'Расход',0,0,15.5,-15.5)"));
        TReportRecorder recorder;
        DM_REPORTS->do_cash_report();
        // The setting changes between two calls on the same DM_REPORTS, so the paper width has to
        // be read for each report anew.
        set_registry_value("paper_58", "1");
        DM_REPORTS->do_cash_report();
        QCOMPARE(recorder.reports.size(), 2);
        // The reference is taken after both reports are recorded, as a growing list could move its
        // elements.
        const TRecordedReport &report = recorder.reports[0];
        QCOMPARE(QFileInfo(report.file).fileName(), QString("cash_report.fr3"));
        QCOMPARE(QFileInfo(recorder.reports[1].file).fileName(), QString("cash_report_58.fr3"));
        QStringList totals;
        for (const char *name : {"sum_start", "sum_in", "sum_out", "sum_end"})
            totals << report.variable(name);
        // The start is 100 + 1000 + 0 = 1100, money in 50, money out 20 + 0 + 15.5 = 35.5, and the
        // end 130 + 1000 - 15.5 = 1114.5.
        QCOMPARE(totals, QStringList({"1100", "50", "35.5", "1114.5"}));
        QCOMPARE(report.variable("period"), get_change_period_text());
        QStringList rows = rows_of(report.dataSet("f_data_set_cash"),
                                   {"cash_id", "inout_type", "cashname", "inout_name", "sum_in", "sum_out"});
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, QStringList({"7|1|Касса 1|Закуп|50|20", "7|3|Касса 1|Расход|0|15.5"}));
        // The checks above see only the data given to a report. Items on the first page show that
        // both templates were laid out as well.
        for (const TRecordedReport &each : recorder.reports)
            QVERIFY(!each.prepared.pages.value(0).items.isEmpty());
    }

    // Deposits by client and channel; "Поступление" only for a sum above 0; the period of the database's newest
    // shift, open or closed.
    void deposit_preview_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("with_rows");
        QTest::addColumn<bool>("closed");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "rows, open shift") << true << false;
            TestDatabase::newRow(kind, "no rows, closed shift") << false << true;
        }
    }
    void deposit_preview()
    {
        QFETCH(bool, with_rows);
        QFETCH(bool, closed);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(fixture.error() + database.lastError()));
        // Client 3 has two sums in channel 0, which must merge into 5000 + 2500 = 7500, and one in
        // channel 1, which stays a row of its own with 700.
        if (with_rows)
            QVERIFY(database.exec("INSERT INTO temp_dep (clid,fio,employ,depos,fromfront,dtime) VALUES "
                                  "(3,'Иванова','А',5000,0,NULL),(3,'Иванова','А',2500,0,NULL),"
                                  "(3,'Иванова','Б',700,1,NULL),(4,'Петров','А',300,1,NULL)"));
        // Another point's shift is the newest of the database.
        QVERIFY(database.exec("INSERT INTO d_changes (id,dtopen,dtclosed,idautomated_point,closed) VALUES "
                              "(900,'2026-12-26 08:00:00',?,999,?)",
                              {closed ? QVariant("2026-12-26 20:30:00") : QVariant(), closed ? 1 : 0}));
        TReportRecorder recorder;
        DM_REPORTS->do_dep_report();
        QCOMPARE(recorder.reports.size(), 1);
        const TRecordedReport &report = recorder.reports[0];
        QCOMPARE(QFileInfo(report.file).fileName(), QString("dep_report.fr3"));
        // The hour has no leading zero. An open shift gets a single dash in place of its closing
        // time, which makes five dashes with the four that separate the times.
        QCOMPARE(report.variable("period"),
                 QString(closed ? "26.12.2026 8:00:00----26.12.2026 20:30:00" : "26.12.2026 8:00:00----"
                                                                                  "-"));
        // With rows the sum is 5000 + 2500 + 700 + 300 = 8500. Without rows it has to be "0", not
        // an empty text.
        QCOMPARE(report.variable("sumdep"), QString(with_rows ? "8500" : "0"));
        QCOMPARE(report.variable("postupl"), QString(with_rows ? "Поступление" : "Нет поступлений"));
        QStringList rows = rows_of(report.dataSet("f_data_set_cash"), {"fio", "depos", "fromuse"});
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, with_rows ? QStringList({"Иванова|700|Приложение", "Иванова|7500|Кабинет",
                                                "Петров|300|Приложение"})
                                 : QStringList());
        QVERIFY(!report.prepared.pages.value(0).items.isEmpty());
    }

    // The material report with and without prices, the item's name joined, today's date as its period; another
    // type shows nothing.
    void material_preview_data() { TestDatabase::addKinds(); }
    void material_preview()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(fixture.error() + database.lastError()));
        // Item 99999 has no name to join, yet its row must stay in the report with an empty name.
        // Its cost is NULL and has to print as empty, not as 0.
        QVERIFY(database.exec("INSERT INTO temp_material (item_id,warehouseid,warehousename,typeinoutname,measurename,"
                              "before_quantity,after_quantity,income_quantity,outcome_quantity,after_costsum) VALUES "
                              "(?,7,'Склад','Закуп','шт',1,4,5,2,400),(99999,7,'Склад','Закуп','шт',0,1,1,0,NULL)",
                              {OrderFixture::soup}));
        TReportRecorder recorder;
        DM_REPORTS->do_material_report("type_in_out");
        DM_REPORTS->do_material_report("no_price");
        DM_REPORTS->do_material_report("other");
        // Three calls leave two reports: the unknown type produces none at all, not an empty one.
        QCOMPARE(recorder.reports.size(), 2);
        QCOMPARE(QFileInfo(recorder.reports[0].file).fileName(), QString("material_report.fr3"));
        QCOMPARE(QFileInfo(recorder.reports[1].file).fileName(), QString("material_report_no_price.fr3"));
        // Both files get the same data, after_costsum included, so leaving the prices out is a
        // matter of the template and not of the rows.
        for (const TRecordedReport &report : recorder.reports) {
            QCOMPARE(report.variable("period"), QDate::currentDate().toString("dd.MM.yyyy"));
            QStringList rows = rows_of(report.dataSet("f_data_set_material"),
                                       {"item_name", "before_quantity", "income_quantity", "outcome_quantity",
                                        "after_quantity", "after_costsum"});
            std::sort(rows.begin(), rows.end());
            QCOMPARE(rows, QStringList({"|0|1|0|1|", "Суп|1|5|2|4|400"}));
            QVERIFY(!report.prepared.pages.value(0).items.isEmpty());
        }
    }
};

// The environment is made before QApplication and destroyed after the test that refers to it. The
// tests create and destroy windows repeatedly, so Qt's habit of quitting when the last window
// closes is turned off.
int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestCashDeskReports test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cash_desk_reports.moc"
