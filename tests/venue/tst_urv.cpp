/*
 * Checks time recording by employee code: repeated use of a code alternates between coming and
 * leaving, an accepted code adds a row to d_urv_transactions, and the list of people at work
 * follows from these rows. prepare seeds the employees and sets the global workplace, location and
 * point, plus the function that turns a code into an employee id. Most tests call the module
 * directly, while terminal() drives the form, which is handed no module and so depends on the
 * DM_URV that init sets. cleanup resets that pointer and the code function.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "venue/U_DM_URV.h"
#include "venue/U_FM_URV.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

constexpr int workplace = 1001;
// This and the point below are stored with a recorded event, so events() shows them as the last
// two parts of "21|1|12|4".
constexpr int location = 12;
constexpr int urv_point = 4;

// 21 Петров (code 1111) works here; 22 is of another workplace, 23 deleted, 24 no user; 25 and 26 for the list.
bool prepare(TestDatabase &database)
{
    if (!database.applySchema({"s_employee", "t_employee_workplace", "d_urv_transactions"}))
        return false;
    const QString employee = "INSERT INTO s_employee (id,name,isuser,mark_deleted) VALUES (?,?,?,?)";
    const QString link = "INSERT INTO t_employee_workplace (id,employeeid,wpid) VALUES (?,?,?)";
    // Employees 22, 23 and 24 each break one condition: 22 is linked to workplace 1002, 23 has
    // mark_deleted 1 and 24 has isuser 0. All three own a code in the lookup below, so their
    // refusal has to come from that condition and not from an unknown code.
    const QList<std::pair<QString, QVariantList>> rows = {
        {employee, {21, "Петров", 1, 0}}, {employee, {22, "Сидоров", 1, 0}}, {employee, {23, "Уволенный", 1, 1}},
        {employee, {24, "Гость", 0, 0}},  {employee, {25, "Ночной", 1, 0}},  {employee, {26, "Ушедший", 1, 0}},
        {link, {1, 21, workplace}},       {link, {2, 22, workplace + 1}},    {link, {3, 23, workplace}},
        {link, {4, 24, workplace}},       {link, {5, 25, workplace}},        {link, {6, 26, workplace}},
    };
    for (const auto &[statement, values] : rows)
        if (!database.exec(statement, values))
            return false;
    workplace_id = workplace;
    urv_location = location;
    urv_point_location = urv_point;
    // Answers with the employee id as text, and with "0" for a code without an owner. 25 and 26
    // have no code; at_work_list() inserts their events directly.
    get_pwd_emp_result_slot = [](const QString &code) {
        static const QMap<QString, QString> owners = {
            {"1111", "21"}, {"2222", "22"}, {"3333", "23"}, {"4444", "24"}};
        return owners.value(code, "0");
    };
    return true;
}

// Returns the events in order of insertion, one text per row as employee|state|location|point,
// where state 1 is coming and 0 is leaving. The joined form lets a test compare the whole table at
// once.
QStringList events(TestDatabase &database)
{
    QStringList rows;
    QSqlQuery query(database.db());
    query.exec("SELECT id_employee, state, id_location, id_pointurv FROM d_urv_transactions ORDER BY id");
    while (query.next())
        rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString()}
                    .join('|');
    return rows;
}

QString sql_time(const QDateTime &time)
{
    return time.toString("yyyy-MM-dd HH:mm:ss");
}

}

class TestUrv : public QObject
{
    Q_OBJECT

    TDM_URV module;

private slots:
    void initTestCase()
    {
        // Set before the copy, which uses it as the target directory. QFile::copy does not
        // overwrite, so the check fails if a dic.csv is already there.
        program_dir = qEnvironmentVariable("KUMBREX_PROGRAM_DIR");
        QVERIFY(QFile::copy(QStringLiteral(KUMBREX_SOURCE_DIR) + "/dic.csv", program_dir + "/dic.csv"));
    }
    void init() { DM_URV = &module; }
    // Qt Test calls this after a row even when a check in it failed, so neither global stays set
    // for the next one.
    void cleanup()
    {
        DM_URV = nullptr;
        get_pwd_emp_result_slot = nullptr;
    }

    void presentations_toggle_data() { TestDatabase::addKinds(); }
    void presentations_toggle()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        QStringList actions;
        // Without an earlier event the first presentation is a coming. Each later one reverses the
        // last state: 1, then 0, then 1.
        for (int time = 0; time < 3; ++time) {
            QString name, action;
            QDateTime dt;
            module.emp_action("1111", name, action, dt);
            QCOMPARE(name, QString("Петров"));
            actions << action;
        }
        QCOMPARE(actions, (QStringList{"come", "leave", "come"}));
        QCOMPARE(events(database), (QStringList{"21|1|12|4", "21|0|12|4", "21|1|12|4"}));
        // One count covers three rules for the stored rows: dt and dtedit are filled and idlink
        // stays NULL.
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM d_urv_transactions WHERE dt IS NULL OR dtedit IS NULL "
                                 "OR idlink IS NOT NULL").toInt(),
                 0);
    }

    void refused_codes_data() { TestDatabase::addKinds(); }
    void refused_codes()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // Another workplace's employee, a deleted one, a non-user and an unknown code.
        for (const QString code : {"2222", "3333", "4444", "9999", ""}) {
            // Declared inside the loop, so text left by one code cannot affect the check of the
            // next.
            QString name, action;
            QDateTime dt;
            module.emp_action(code, name, action, dt);
            QVERIFY2(action.isEmpty() && name.isEmpty(), qPrintable(code));
        }
        QCOMPARE(events(database), QStringList());
    }

    void at_work_list_data() { TestDatabase::addKinds(); }
    void at_work_list()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // Taken once, so the time expected for 25 at the end is the very one inserted.
        const QDateTime now = QDateTime::currentDateTime();
        const QString event = "INSERT INTO d_urv_transactions (dt,state,id_employee) VALUES (?,?,?)";
        // 25 came a day ago and has no leaving, so still counts as present. 26 came 60 seconds ago
        // and left 30 seconds ago, so the last state is 0 and the name drops out. With the arrival
        // of 21 below, two people remain.
        const QList<QVariantList> rows = {{sql_time(now.addDays(-1)), 1, 25},
                                          {sql_time(now.addSecs(-60)), 1, 26},
                                          {sql_time(now.addSecs(-30)), 0, 26}};
        for (const QVariantList &row : rows)
            QVERIFY2(database.exec(event, row), qPrintable(database.lastError()));
        QString name, action;
        QDateTime dt;
        module.emp_action("1111", name, action, dt);

        const QList<urv_at_work_row> listed = module.employees_at_work();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].name, QString("Петров"));
        // The module picks this time itself, so only its shape can be checked.
        QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(listed[0].time).hasMatch(),
                 qPrintable(listed[0].time));
        QCOMPARE(listed[1].name, QString("Ночной"));
        QCOMPARE(listed[1].time, "Не сегодня " + now.addDays(-1).toString("HH:mm:ss"));
    }

    // The terminal offscreen: typed codes, the keypad and a failing insert.
    void terminal()
    {
        // Fixed to SQLite because the trigger near the end uses its RAISE(ABORT).
        TestDatabase database("sqlite");
        QVERIFY(database.open());
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        TPromptSeam seam;
        TFM_URV form;
        form.show();
        auto *input = form.findChild<QLineEdit *>("ePwd");
        QVERIFY(input && input->echoMode() == QLineEdit::Password);

        QTest::keyClicks(input, "1111");
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->text(), QString());
        QCOMPARE(events(database), QStringList{"21|1|12|4"});
        // The Return that ends the code opens nothing else.
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown.last().text, QString("Добро пожаловать, Петров"));
        auto *list = form.findChild<QTableWidget *>("asgEmp");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 0)->text(), QString("Петров"));

        // A cancelled keypad and an empty entry record nothing; the keypad opens empty, in password mode.
        auto *manual = form.findChild<QPushButton *>("btn_Pass");
        // No answer is queued, so this keypad ends as cancelled. The next one returns an empty
        // text, and the unchanged count of one event covers both.
        manual->click();
        QCOMPARE(seam.shown.last().kind, QString("keypad"));
        QCOMPARE(seam.shown.last().text, QString());
        seam.queue(TPromptAnswer::typed(""));
        manual->click();
        QCOMPARE(events(database).size(), 1);
        // A code from the keypad counts like a typed one: this second presentation of 1111 is a
        // leaving, which also empties the list.
        seam.queue(TPromptAnswer::typed("1111"));
        manual->click();
        QCOMPARE(events(database), (QStringList{"21|1|12|4", "21|0|12|4"}));
        QCOMPARE(seam.shown.last().text, QString("До свидания, Петров"));
        QCOMPARE(list->rowCount(), 0);

        // The shipped dictionary's second language greets in it.
        QVERIFY(load_caption_dictionary());
        // Both globals are switched back right after the key press and before the check, because a
        // failing QCOMPARE returns at once and would leave the second language on.
        dictionary_loaded = true;
        default_lang = 1;
        QTest::keyClicks(input, "1111");
        QTest::keyClick(input, Qt::Key_Return);
        dictionary_loaded = false;
        default_lang = 0;
        QCOMPARE(seam.shown.last().text, QString("Welcome, Петров"));

        // A failing insert greets nobody and tells the screen log why.
        QVERIFY(database.exec("CREATE TRIGGER refuse BEFORE INSERT ON d_urv_transactions "
                              "BEGIN SELECT RAISE(ABORT, 'отказ'); END"));
        const qsizetype shown = seam.shown.size();
        // Emptied first, so that exactly one line can be demanded afterwards.
        TScreenLog::instance().clear();
        QTest::keyClicks(input, "1111");
        // The numeric keypad's Enter, where the earlier entries used Return; both have to submit
        // the code.
        QTest::keyClick(input, Qt::Key_Enter);
        QCOMPARE(seam.shown.size(), shown);
        // The three are the coming, the leaving and the coming greeted in the second language; the
        // refused insert adds none.
        QCOMPARE(events(database).size(), 3);
        const QStringList log = TScreenLog::instance().lines();
        // The single line has to carry the caption, the trigger's own message and the rejected
        // statement.
        QVERIFY2(log.size() == 1 && log[0].contains("Ошибка учета рабочего времени: ") && log[0].contains("отказ")
                     && log[0].contains("INSERT INTO d_urv_transactions"),
                 qPrintable(log.join('\n')));
    }
};

KUMBREX_TEST_MAIN(TestUrv)
#include "tst_urv.moc"
