// The report menu offscreen on both kinds: the venue type's hidden buttons, each button behind its right or point
// password, the grouping of the act, and a report that fails.
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_WORK_BASE.h"
#include "payment/U_DM_REPORTS.h"
#include "payment/U_FM_SELECT_REPORT.h"
#include "platform/report/ReportRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

namespace {

// md5(salt + md5("1234")), the back office's point password hash of 1234.
const QString hash1234 = QStringLiteral("e061091dc380b1cf5979e7365282270b");

// The refusal tests compare this with the mode of the last prompt shown. It holds three \r\n
// breaks, which split it into four parts, the count that buttons() checks separately.
const QString refusal_help = QStringLiteral(
    "HELP: Пароли для отчетов можно задать в настройках, для этого нужно:\r\n1) Зайти в личный кабинет;\r\n"
    "2) На рабочем столе выбрать справочник \"Торговая точка\";\r\n3) Выбрать нужную торговую точку и на вкладке "
    "\"Пароли\" заполнить нужные пароли.");

// Builds the data that a report can show: an open shift, one subdivision and one saved order. It
// stops at the first step that fails and returns false, so callers print the errors of both the
// fixture and the database, as either may hold the cause.
bool prepare(TestDatabase &database, OrderFixture &fixture)
{
    // The order of these steps matters: the schema must be in place before the subdivision is
    // inserted, and || skips the rest once one of them fails.
    if (!database.applySchema({"t_employee_front_rights", "t_employee_item_service", "s_subdivision", "s_warehouse", "temp_material"}) || !fixture.open_shift()
        || !database.exec("INSERT INTO s_subdivision (id,name) VALUES (1,'Кухня')"))
        return false;
    order_header_struct header = OrderFixture::header();
    order_table_type lines = {OrderFixture::line(OrderFixture::soup, 2, 250)};
    // Ties the line to the subdivision inserted above. This is where the group name "Кухня"
    // expected by grouping() comes from.
    lines[0].division_id = 1;
    return fixture.save(header, lines) > 0;
}

// Reduces the recorded reports to bare file names, in recorded order, so that the expected values
// don't depend on the folder the program files were installed to.
QStringList report_files(const TReportRecorder &recorder)
{
    QStringList files;
    for (const TRecordedReport &report : recorder.reports)
        files << QFileInfo(report.file).fileName();
    return files;
}

}

// Each test opens its own menu, clicks its buttons by object name and reads the outcome from the
// recorder, the prompts and the dialog's result. DM_REPORTS is shared by all the tests, while the
// point type is put back before each data row.
class TestSelectReport : public QObject
{
    Q_OBJECT
public:
    explicit TestSelectReport(const TestEnvironment &environment) : environment(environment) {}

private:
    // Held by reference, so the environment must outlive this object; main() declares it first for
    // that.
    const TestEnvironment &environment;

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        DM_REPORTS = new TDM_REPORTS;
        register_work_base_slots();
    }

    void cleanupTestCase()
    {
        // The global is cleared after the delete so that nothing can reach the freed object
        // through it.
        delete DM_REPORTS;
        DM_REPORTS = nullptr;
    }

    // Runs before each data row and undoes the type left by venue_types(), whose last row stores
    // "x". Type 0 shows both the salon and the refusals button, which buttons() needs.
    void init() { set_registry_value("pointType", "0"); }

    // Salon types hide the refusals, other venues the salon report; an unknown type hides nothing.
    void venue_types_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("salon");
        QTest::addColumn<bool>("refusals");
        const struct
        {
            const char *type;
            bool salon, refusals;
        } rows[] = {{"0", true, true},  {"1", false, true}, {"2", false, true}, {"3", false, false},
                    {"4", true, false}, {"5", false, true}, {"x", true, true}};
        for (const auto &row : rows)
            QTest::newRow(row.type) << QString(row.type) << row.salon << row.refusals;
    }
    void venue_types()
    {
        QFETCH(QString, type);
        QFETCH(bool, salon);
        QFETCH(bool, refusals);
        set_registry_value("pointType", type);
        TFM_SELECT_REPORT menu;
        menu.show();
        // isVisible() is true only while the window itself is shown too, so without the show()
        // above each of these checks would read false.
        QCOMPARE(menu.findChild<QPushButton *>("Panel3")->isVisible(), salon);
        QCOMPARE(menu.findChild<QPushButton *>("Panel6")->isVisible(), refusals);
        // These five stay visible whatever the type; the name is passed as the message so that a
        // failure tells which button was hidden.
        for (const char *name : {"Paneln", "Panel4", "Panel2", "Panel1", "Panel5"})
            QVERIFY2(menu.findChild<QPushButton *>(name)->isVisible(), name);
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QVariant>("granted");   // the right in the rights row; invalid: no row
        QTest::addColumn<QString>("password");   // the point password column set to 1234's hash
        QTest::addColumn<QString>("typed");      // the keypad's answer; empty: cancelled
        QTest::addColumn<QString>("outcome");    // the report file, the window opened, or "" for none
        QTest::addColumn<QStringList>("messages");
        const QString remains_unset =
            QStringLiteral("Для просмотра отчета об \"остатках\", необходимо установить пароль!");
        const QString material_unset =
            QStringLiteral("Для просмотра отчета \"материальная ведомость\", необходимо установить пароль!");
        // A rights row decides before the password does: "act withheld" is refused although the
        // right password waits at the keypad. Without a row the password decides. When none is
        // set, the act opens freely, while the remains and material reports refuse and ask for one
        // to be set.
        const struct
        {
            const char *name, *button;
            QVariant granted;
            const char *password, *typed, *outcome;
            QStringList messages;
        } rows[] = {
            {"act granted", "Paneln", 1, "", "", "act.fr3", {}},
            {"act withheld", "Paneln", 0, "pwdReportAktReal", "1234", "", {"Нет прав!", "Неверный пароль"}},
            {"act without row or password", "Paneln", QVariant(), "", "", "act.fr3", {}},
            {"act by point password", "Paneln", QVariant(), "pwdReportAktReal", "1234", "act.fr3", {}},
            {"act password cancelled", "Paneln", QVariant(), "pwdReportAktReal", "", "", {"Неверный пароль"}},
            {"extended act", "Panel4", 1, "", "", "big_act.fr3", {}},
            {"returns", "Panel1", 1, "", "", "return_report.fr3", {}},
            {"refusals", "Panel6", 1, "", "", "refuses_report.fr3", {}},
            {"salon", "Panel3", 1, "", "", "salon_report.fr3", {}},
            {"remains granted", "Panel2", 1, "", "", "FM_REMEAINS", {}},
            {"remains without password", "Panel2", QVariant(), "", "1234", "", {remains_unset, "Неверный пароль"}},
            {"remains by point password", "Panel2", QVariant(), "pwdReportRemains", "1234", "FM_REMEAINS", {}},
            {"material granted", "Panel5", 1, "", "", "FM_MATERIAL_REPORT", {}},
            {"material without password", "Panel5", QVariant(), "", "1234", "", {material_unset, "Неверный пароль"}},
            {"material by point password", "Panel5", QVariant(), "pwdReportMaterial", "1234", "FM_MATERIAL_REPORT",
             {}},
        };
        // The fifteen cases run once for each database kind.
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                TestDatabase::newRow(kind, row.name) << QString(row.button) << row.granted << QString(row.password)
                                                     << QString(row.typed) << QString(row.outcome) << row.messages;
    }
    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(QVariant, granted);
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(QString, outcome);
        QFETCH(QStringList, messages);
        // Brings database, fixture and seam, used below, into scope for the kind of the current
        // row.
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(fixture.error() + database.lastError()));
        // Maps each button to its column in the rights table. Paneln and Panel4, the act and the
        // extended act, share one right.
        const QMap<QString, QString> rights = {{"Paneln", "view_akt"},           {"Panel4", "view_akt"},
                                               {"Panel2", "view_remainder_report"},
                                               {"Panel1", "view_return_report"}, {"Panel6", "view_refuse_report"},
                                               {"Panel3", "view_salon_report"},  {"Panel5", "view_material_report"}};
        // An invalid variant leaves the table without a row for the employee, which is a different
        // case from a row holding 0. The column name is joined into the text because a placeholder
        // can only stand for a value.
        if (granted.isValid())
            QVERIFY(database.exec("INSERT INTO t_employee_front_rights (id,empid," + rights[button] + ") VALUES (1,?,?)",
                                  {OrderFixture::employee, granted}));
        if (!password.isEmpty())
            QVERIFY(database.exec("UPDATE s_automated_point SET " + password + "=?", {hash1234}));
        // Queued before the click, because click() runs the whole handler, prompts included,
        // before it returns.
        seam.queue(typed.isEmpty() ? TPromptAnswer::no() : TPromptAnswer::typed(typed));
        TReportRecorder recorder;
        // Rejects a dialog opened by the click; without this its modal loop would keep click()
        // from returning.
        ModalDriver<QDialog> window([](QDialog *shown) { shown->reject(); });
        TFM_SELECT_REPORT menu;
        menu.show();
        menu.findChild<QPushButton *>(button)->click();
        // Joined into one string, so the number and order of the messages are checked along with
        // their text.
        QCOMPARE(prompt_messages(seam).join(" / "), messages.join(" / "));
        if (messages.contains("Неверный пароль")) {
            QCOMPARE(seam.shown.last().mode, refusal_help);
            QCOMPARE(seam.shown.last().mode.split("\r\n").size(), 4);
        }
        // A refused click leaves the result at 0, the value a dialog starts with; a report or
        // window that opened closes the menu with mr_close.
        QCOMPARE(menu.result(), outcome.isEmpty() ? 0 : int(mr_close));
        const bool report = outcome.endsWith(".fr3");
        // A report must open no window and a window must print no report, so both sides are
        // checked for each row. A refusal expects both to be empty.
        QCOMPARE(window.seen, report ? QString() : outcome);
        QCOMPARE(report_files(recorder), report ? QStringList{outcome} : QStringList());
    }

    // The check labels exclude each other; the act follows them, the extended act does not.
    void grouping_data() { TestDatabase::addKinds(); }
    void grouping()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(fixture.error() + database.lastError()));
        TReportRecorder recorder;
        // Opens a fresh menu, clicks the given checks in turn, presses the button and returns the
        // group of the report's first row. Failures come back as text, so they show up in the
        // caller's QCOMPARE.
        const auto run = [&](const QStringList &clicks, const char *button) {
            TFM_SELECT_REPORT menu;
            menu.show();
            for (const QString &check : clicks)
                menu.findChild<QCheckBox *>(check)->click();
            const bool plain = menu.findChild<QCheckBox *>("Check1")->isChecked();
            if (plain == menu.findChild<QCheckBox *>("Check2")->isChecked())
                return QString("both alike");
            menu.findChild<QPushButton *>(button)->click();
            if (recorder.reports.isEmpty())
                return "no report: " + prompt_messages(seam).join(" / ");
            // The recorder is shared by all the runs, so the newest report is the one to read. The
            // two acts name their data sets differently.
            const ReportData rows = recorder.reports.last().dataSet(
                QString(button) == "Paneln" ? "f_data_set_act" : "f_data_set_big_act");
            return rows.rows.value(0).value(rows.column("group_field")).toString();
        };
        // A click on either check flips the pair: one click on Check1 or Check2 turns grouping on,
        // and a second click on Check2 turns it off again.
        QCOMPARE(run({}, "Paneln"), QString("Без группировки"));
        QCOMPARE(run({"Check2"}, "Paneln"), QString("Кухня"));
        QCOMPARE(run({"Check1"}, "Paneln"), QString("Кухня"));
        QCOMPARE(run({"Check2", "Check2"}, "Paneln"), QString("Без группировки"));
        // The extended act carries "1" in its group field here, not the subdivision's name.
        QCOMPARE(run({"Check2"}, "Panel4"), QString("1"));
        QCOMPARE(seam.shown.size(), 0);
    }

    // A report that fails says why and the menu stays open.
    void failing_report_data() { TestDatabase::addKinds(); }
    void failing_report()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(fixture.error() + database.lastError()));
        // Dropped after the order is saved, so only the report's own query meets the lack of the
        // table.
        QVERIFY(database.exec("DROP TABLE t_order"));
        TReportRecorder recorder;
        TFM_SELECT_REPORT menu;
        menu.show();
        menu.findChild<QPushButton *>("Paneln")->click();
        const QStringList shown = prompt_messages(seam);
        QCOMPARE(shown.size(), 1);
        // The database's error names the table, which shows that the cause reached the user.
        QVERIFY2(shown[0].contains("t_order"), qPrintable(shown[0]));
        QCOMPARE(menu.result(), 0);
        QVERIFY(menu.isVisible());
        QVERIFY(recorder.reports.isEmpty());
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    // The tests open and close one menu after another; by default, closing the last window would
    // ask the application to quit in the middle of the run.
    app.setQuitOnLastWindowClosed(false);
    TestSelectReport test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_select_report.moc"
