/*
 * Tests how an employee code typed on FM_MAIN leads to a refusal, to a screen or to a choice of
 * tiles. The code goes through get_pwd_emp_result_slot, here code_owner(), to an employee id, and
 * the rows written by seed() decide what that employee may open. Screens are replaced by slots
 * that record the global sign-in state while they run, because the window resets it once a screen
 * closes. Prompts are collected by a TPromptSeam, which has to exist before the code is entered.
 * init() reinstalls the slots and returns the shared window to its code pad before each test.
 */
#include "MainWindowFixture.h"
#include "MainWindowParts.h"
#include "TestBackoffice.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/sync/U_DM_SYNC.h"

#include <QRegularExpression>
#include <QThread>

namespace {

// Shared by two tests, so an unknown code and a missing code check are held to the same message.
const QString wrong_code_text =
    QStringLiteral("Не верный пароль!\n\rВоспользуйтесь паролем одного из созданых пользователей");

// Employees of the fixture: id, name, isuser, mark_deleted, workplace, the s_interfaces ids granted.
struct fixture_employee
{
    int id;
    // UTF-8 bytes, which is why seed() converts them with QString::fromUtf8 before binding.
    const char *name;
    int isuser;
    int deleted;
    // init() sets workplace_id to 1001, so an employee with 1002 is refused.
    int workplace;
    // Ids of s_interfaces rows, not the values the launcher works with: id 10 is the row whose
    // value is 2.
    QList<int> interfaces;
};

// Ids must stay single digits, since code_owner() builds them from one. Employees 3, 4, 5 and 6
// each break one sign-in condition and meet the others, so a refusal points to a single cause. The
// grants of employee 2 are out of order on purpose of the tile test: their values are 14, 2, 4 and
// 1, and the tiles must come as 2, 4, 14.
const fixture_employee employees[] = {
    {1, "Анна", 1, 0, 1001, {10}},             // one interface: the cashier
    {2, "Борис", 1, 0, 1001, {12, 10, 11, 13}}, // cashier, sales, packing (and value 1, never offered)
    {3, "Вера", 0, 0, 1001, {10}},             // not a user of the system
    {4, "Глеб", 1, 0, 1002, {10}},             // another workplace only
    {5, "Дина", 1, 0, 1001, {13}},             // no interface above 1
    {6, "Егор", 1, 1, 1001, {10}},             // marked deleted
    {7, "Жанна", 1, 0, 1001, {11, 14, 15, 16, 17}},
};

// The order store's answer for a code: the code "NNN" is employee N.
QString code_owner(const QString &code)
{
    // "222" gives 2, while "123", "22" and "aaa" give 0. The length is tested first, so the
    // indexing stays in range. "999" gives 9, an id without an employee, so it is the lookup in
    // the database that refuses it.
    const int id = code.size() == 3 && code[0] == code[1] && code[1] == code[2] ? code.left(1).toInt() : 0;
    return QString::number(id);
}

// Stops at the first statement that fails and returns false; callers then show db.lastError().
// With open_shift false, d_changes gets no row at all, which differs from the closed row that
// closedShift adds.
bool seed(TestDatabase &db, bool open_shift)
{
    if (!db.applySchema({"s_employee", "t_employee_workplace", "t_employee_interface", "s_interfaces",
                         "p_interface_statistic", "d_changes"}))
        return false;
    // Columns are id, name, value. The value is what arrives in current_interface, in a tile's
    // "tag" and in open_Interface().
    const QVariantList interfaces[] = {{10, "Кассир", 2},        {11, "Режим продаж", 4}, {12, "Фасофка", 14},
                                       {13, "Администратор", 1}, {14, "Администратор зала", 5},
                                       {15, "Официант", 3},      {16, "Повар", 8},        {17, "Склад", 18}};
    for (const QVariantList &row : interfaces)
        if (!db.exec("INSERT INTO s_interfaces (id, name, value) VALUES (?,?,?)", row))
            return false;
    // Runs on across employees so that each grant has its own id. The fixture uses 1 to 14, which
    // leaves 100 free for the extra employee of withoutTheCodeCheckNoCodeSignsIn.
    int link = 1;
    for (const fixture_employee &e : employees) {
        // The employee id doubles as the id of the workplace row, which works as long as an
        // employee has one workplace.
        if (!db.exec("INSERT INTO s_employee (id, name, isuser, mark_deleted) VALUES (?,?,?,?)",
                     {e.id, QString::fromUtf8(e.name), e.isuser, e.deleted})
            || !db.exec("INSERT INTO t_employee_workplace (id, employeeid, wpid) VALUES (?,?,?)",
                        {e.id, e.id, e.workplace}))
            return false;
        for (int rollid : e.interfaces)
            if (!db.exec("INSERT INTO t_employee_interface (id, employeeid, rollid) VALUES (?,?,?)",
                         {link++, e.id, rollid}))
                return false;
    }
    // The 101 must match the point_id set by init(), otherwise the shift belongs to another point.
    return !open_shift || db.exec("INSERT INTO d_changes (idautomated_point, closed) VALUES (101, 0)");
}

// What an interface screen saw while it was open.
struct opened_screen
{
    QString screen;
    int employee;
    QString employee_name;
    int interface;
};

}

class TestEntry : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestModules> modules;
    QList<opened_screen> opened;

    // Has to be called from within a screen slot, while the sign-in globals are still set.
    void record(const QString &screen)
    {
        opened.append({screen, current_emp_id, current_emp_name, current_interface});
    }

    // Every screen of the launcher, recorded when it opens.
    void fill_screen_slots()
    {
        // The flag tells two interfaces apart that share this slot: value 2 arrives as "cash
        // full", value 5 as "cash hall".
        show_cash_form_slot = [this](bool full) {
            record(full ? "cash full" : "cash hall");
            return true;
        };
        show_sales_form_slot = [this](int mode, bool &) {
            record("sales " + QString::number(mode));
            return 0;
        };
        show_fasofka_form_slot = [this] { record("fasofka"); };
        show_delivery_form_slot = [this] { record("delivery"); };
        show_cook_form_slot = [this] { record("cook"); };
        show_of_form_slot = [this] {
            record("waiter list");
            return true;
        };
        // The mode becomes part of the record, so the waiter's map ("hall map of") and the tariff
        // stations ("hall map game") can be told apart. The reference arguments are left
        // unchanged.
        show_object_design_slot = [this](const QString &mode, QString &, int &, int &, int, int) {
            record("hall map " + mode);
            return true;
        };
    }

    QStringList screens() const
    {
        QStringList names;
        for (const opened_screen &screen : opened)
            names << screen.screen;
        return names;
    }

    // Takes direct children alone, so a button nested inside a tile would not be counted.
    QList<QPushButton *> tiles() const
    {
        return main_part<QWidget>("div_interface_btn")->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    }

    // Ordinals start at 1. findChild returns null for a missing tile, so the tests compare
    // tiles().size() before using the result.
    QPushButton *tile(int ordinal) const
    {
        return main_part<QWidget>("div_interface_btn")->findChild<QPushButton *>("btn_interface_" + QString::number(ordinal));
    }

    // Joins type and text with a space in order of writing, for example "15 Кассир : Вход - Анна".
    // A failed query gives an empty list too.
    QStringList journal()
    {
        QStringList lines;
        QSqlQuery query(DM_BASE->dbLogs());
        query.exec("SELECT type, front_descr FROM z_logs ORDER BY id");
        while (query.next())
            lines << query.value(0).toString() + " " + query.value(1).toString();
        return lines;
    }

    // Each character needs a button named btn_key_ plus that character, since the result of
    // findChild is used unchecked. The clicks are handled directly, so on return the screen has
    // already been opened and closed, or the refusal shown.
    void type_code(const QString &code)
    {
        for (QChar digit : code)
            FM_MAIN->findChild<QPushButton *>(QString("btn_key_") + digit)->click();
        FM_MAIN->findChild<QPushButton *>("btn_key_enter")->click();
    }

    // isVisibleTo asks about the pad relative to the window, so the answer does not depend on the
    // window itself being on screen.
    bool pad_shown() const { return main_part<QFrame>("pnl_calc")->isVisibleTo(FM_MAIN); }

private slots:
    void initTestCase()
    {
        modules = std::make_unique<TestModules>();
        FM_MAIN->show();
    }

    void cleanupTestCase() { modules.reset(); }

    // Clearing the slots has to come before filling them, or the recorders would be lost. Tests
    // that replace or null a slot rely on this to have it restored for the next one.
    void init()
    {
        clear_main_window_slots();
        get_pwd_emp_result_slot = code_owner;
        fill_screen_slots();
        opened.clear();
        point_id = 101;
        workplace_id = 1001;
        config_missing = false;
        useTableDesign = 0;
        sync_thread = nullptr;
        // Acts as a click beside the tiles: if an earlier test stopped with tiles shown, the
        // window goes back to the code pad.
        FM_MAIN->FormClick();
        FM_MAIN->typed_keys.clear();
        // Tests search the log by substring, so a message left from an earlier test could satisfy
        // them.
        TScreenLog::instance().clear();
    }

    // Each case is repeated for each database kind. The columns hold the code to type, the refusal
    // expected and the help text, which is empty for the wrong-code refusals.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("help");
        const QString steps = "1) Зайти в личный кабинет;\r\n2) На рабочем столе выбрать справочник \"Сотрудники\";\r\n";
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "unknown code") << "999" << wrong_code_text << QString();
            // Employee 6 is in the table but marked deleted, and must get the same answer as an
            // unknown code.
            TestDatabase::newRow(kind, "deleted employee") << "666" << wrong_code_text << QString();
            TestDatabase::newRow(kind, "not a user")
                << "333" << "У сотрудника не включена опция \"пользователь системы\"!"
                << "HELP: Для установки этой опции нужно:\r\n" + steps
                       + "3) Выбрать нужного сотрудника и на вкладке \"Основное\" включить опцию \"пользователь "
                         "системы\".";
            TestDatabase::newRow(kind, "other workplace")
                << "444" << "Сотрудник не может работать на данном рабочем месте!"
                << "HELP: Чтобы сотрудник мог работать на этом рабочем месте нужно:\r\n" + steps
                       + "3) Выбрать нужного сотрудника и на вкладке \"Доступы\" в разделе \"Рабочие места\", указать "
                         "те рабочие места на которых может работать сотрудник.";
            TestDatabase::newRow(kind, "no interfaces")
                << "555" << "Сотрудник не может работать, так как у него не выбраны интерфейсы!"
                << "HELP: Чтобы сотрудник мог работать ему нужно установить интерфейсы для этого нужно:\r\n" + steps
                       + "3) Выбрать нужного сотрудника и на вкладке \"Доступы\" в разделе \"Интерфейсы\", указать те "
                         "интерфейсы, в которых должен работать этот сотрудник.";
        }
    }

    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, help);
        TEST_DATABASE_OPEN(db);
        // The shift is open, so it cannot be the reason for the refusal.
        QVERIFY2(seed(db, true), qPrintable(db.lastError()));
        TPromptSeam seam;
        type_code(code);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, text);
        // The seam reports the help text in the prompt's mode, with its "HELP: " prefix.
        QCOMPARE(seam.shown[0].mode, help);
        QVERIFY(opened.isEmpty());
        QCOMPARE(main_part<QLineEdit>("edit1")->text(), QString());
        QVERIFY(pad_shown());
        QVERIFY(!FM_MAIN->interface_buttons_shown());
    }

    void oneInterfaceOpensAtOnce_data() { TestDatabase::addKinds(); }

    void oneInterfaceOpensAtOnce()
    {
        TEST_DATABASE_OPEN(db);
        // No shift is open: the cashier's screen has to open all the same.
        QVERIFY2(seed(db, false), qPrintable(db.lastError()));
        TPromptSeam seam;
        // Twice: the statistics row is made once and then only touched.
        type_code("111");
        // Emptied between the two sign-ins, so the value found at the end proves that the second
        // one touched the row.
        QVERIFY(db.exec("UPDATE p_interface_statistic SET lastaction=NULL"));
        // The second sign-in uses the code field and Return instead of the pad, so both ways of
        // entry are covered.
        main_part<QLineEdit>("edit1")->setText("111");
        QTest::keyClick(main_part<QLineEdit>("edit1"), Qt::Key_Return);

        QCOMPARE(seam.shown.size(), 0);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].screen, QString("cash full"));
        QCOMPARE(opened[0].employee, 1);
        QCOMPARE(opened[0].employee_name, QString("Анна"));
        QCOMPARE(opened[0].interface, 2);
        QCOMPARE(current_emp_id, 0);
        QCOMPARE(current_emp_name, QString());
        QCOMPARE(current_interface, 0);
        QVERIFY(pad_shown());
        // Two visits give four lines, with type 15 on entering and 16 on leaving.
        QCOMPARE(journal(), QStringList({"15 Кассир : Вход - Анна", "16 Кассир : Выход - Анна",
                                         "15 Кассир : Вход - Анна", "16 Кассир : Выход - Анна"}));
        QCOMPARE(db.scalar("SELECT count(*) FROM p_interface_statistic").toInt(), 1);
        QCOMPARE(db.scalar("SELECT interface_name FROM p_interface_statistic WHERE interface=2").toString(),
                 QString("Кассир"));
        QVERIFY(!db.scalar("SELECT lastaction FROM p_interface_statistic").isNull());
    }

    void severalGiveTilesAndKeys_data() { TestDatabase::addKinds(); }

    void severalGiveTilesAndKeys()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY2(seed(db, true), qPrintable(db.lastError()));
        show_delivery_form_slot = nullptr;   // the goods receipts are not part of this build
        TPromptSeam seam;
        type_code("222");
        QVERIFY(FM_MAIN->interface_buttons_shown());
        QVERIFY(!pad_shown());
        QVERIFY(opened.isEmpty());
        // Three interfaces in the order of their numbers: two half-width tiles, then one of full width.
        const int full = main_part<QWidget>("btn_interface")->width();
        const int height = main_part<QWidget>("btn_interface")->height();
        QCOMPARE(tiles().size(), 3);
        // Two tiles fit in a row, so three need two rows, and an odd last tile takes the full
        // width.
        QCOMPARE(main_part<QWidget>("div_interface_btn")->height(), 2 * height);
        // The values in ascending order. Employee 2 also holds the row with value 1, which must
        // not produce a tile.
        const int tags[] = {2, 4, 14};
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(tile(i)->property("tag").toInt(), tags[i - 1]);
            QCOMPARE(tile(i)->width(), i == 3 ? full : full / 2);
        }
        QCOMPARE(tile(2)->geometry().topLeft(), QPoint(full / 2, 0));
        QCOMPARE(tile(3)->geometry().topLeft(), QPoint(0, height));

        // The digit of a tile's ordinal opens it.
        QTest::keyClick(FM_MAIN, Qt::Key_2);
        QCOMPARE(screens(), QStringList({"sales 0"}));
        QCOMPARE(opened[0].interface, 4);
        QCOMPARE(opened[0].employee, 2);
        QVERIFY(pad_shown());
        QVERIFY(!FM_MAIN->interface_buttons_shown());

        // Esc goes back to the pad, and so does a click beside the tiles.
        type_code("222");
        QTest::keyClick(FM_MAIN, Qt::Key_Escape);
        QVERIFY(pad_shown());
        QVERIFY(!FM_MAIN->interface_buttons_shown());
        type_code("222");
        tile(3)->click();
        QCOMPARE(screens(), QStringList({"sales 0", "fasofka"}));

        // Five interfaces make three rows; a screen not in this build gives a disabled tile.
        type_code("777");
        // Employee 7 holds the values 4, 5, 3, 8 and 18, sorted as 3, 4, 5, 8, 18. The fifth tile
        // is therefore the goods receipts, whose slot was set to null above.
        QCOMPARE(tiles().size(), 5);
        QCOMPARE(main_part<QWidget>("div_interface_btn")->height(), 3 * height);
        QCOMPARE(tile(5)->property("tag").toInt(), 18);
        QVERIFY(!tile(5)->isEnabled());
        QVERIFY(tile(4)->isEnabled());
        // The digit of a disabled tile must do nothing, so the tiles stay and no prompt appears.
        QTest::keyClick(FM_MAIN, Qt::Key_5);
        QVERIFY(FM_MAIN->interface_buttons_shown());
        QCOMPARE(seam.shown.size(), 0);
        FM_MAIN->FormClick();
    }

    // The numbers are interface values, not ids. An empty screen name means that the interface
    // must be refused while the shift is closed.
    void closedShift_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("interface");
        QTest::addColumn<QString>("screen");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "cashier") << 2 << "cash full";
            TestDatabase::newRow(kind, "packing") << 14 << "fasofka";
            TestDatabase::newRow(kind, "goods receipts") << 18 << "delivery";
            TestDatabase::newRow(kind, "sales") << 4 << QString();
            TestDatabase::newRow(kind, "hall administrator") << 5 << QString();
            TestDatabase::newRow(kind, "waiter") << 3 << QString();
            TestDatabase::newRow(kind, "cook") << 8 << QString();
        }
    }

    void closedShift()
    {
        QFETCH(int, interface);
        QFETCH(QString, screen);
        TEST_DATABASE_OPEN(db);
        QVERIFY2(seed(db, false), qPrintable(db.lastError()));
        QVERIFY(db.exec("INSERT INTO d_changes (idautomated_point, closed) VALUES (101, 1)"));
        TPromptSeam seam;
        // Filled by hand in place of a typed code, so open_Interface() can be tried with values
        // that employee 2 was never granted, such as 8.
        FM_MAIN->QueryEmployeePassword = {{interface, QString(), 2, "Борис"}};
        FM_MAIN->open_Interface(interface);
        QCOMPARE(screens(), screen.isEmpty() ? QStringList() : QStringList{screen});
        QCOMPARE(seam.shown.size(), screen.isEmpty() ? 1 : 0);
        // Reading shown[0] is possible because the size check above leaves the test when it fails.
        if (screen.isEmpty())
            QCOMPARE(seam.shown[0].text, QString("Смена не открыта!"));
        // Holds for refusals as well: the employee must not stay signed in after the message.
        QCOMPARE(current_interface, 0);
        QCOMPARE(current_emp_id, 0);
    }

    // Values 6 and 11 have no row in the seeded s_interfaces. They can be opened because the test
    // fills QueryEmployeePassword itself.
    void openShiftOpensEveryScreen_data()
    {
        QTest::addColumn<int>("interface");
        QTest::addColumn<int>("tableDesign");
        QTest::addColumn<QString>("screen");
        QTest::newRow("hall administrator") << 5 << 0 << "cash hall";
        QTest::newRow("waiter, list") << 3 << 0 << "waiter list";
        // The same interface as the row above; useTableDesign alone decides between the list and
        // the hall map.
        QTest::newRow("waiter, hall map") << 3 << 1 << "hall map of";
        QTest::newRow("salon") << 6 << 0 << "sales 0";
        QTest::newRow("tariff stations") << 11 << 0 << "hall map game";
        QTest::newRow("cook") << 8 << 0 << "cook";
    }

    void openShiftOpensEveryScreen()
    {
        QFETCH(int, interface);
        QFETCH(int, tableDesign);
        QFETCH(QString, screen);
        TEST_DATABASE(db, "sqlite");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY2(seed(db, true), qPrintable(db.lastError()));
        useTableDesign = tableDesign;
        FM_MAIN->QueryEmployeePassword = {{interface, QString(), 7, "Жанна"}};
        FM_MAIN->open_Interface(interface);
        QCOMPARE(screens(), QStringList{screen});
        // The journal is checked for the salon alone. It shares the sales slot with value 4, so
        // the screen name cannot tell them apart, but the journal line can. The text is compared
        // exactly, spaces around the dash included.
        const QString leaving = interface == 6 ? "16 Салон : Выход- Жанна" : QString();
        if (!leaving.isEmpty())
            QCOMPARE(journal().last(), leaving);
    }

    void busySessionOnAnotherWorkplace()
    {
        TEST_DATABASE(db, "mysql");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY2(seed(db, true), qPrintable(db.lastError()));
        // Marks employee 1 as online with a last action 60 seconds ago, recent enough to count as
        // busy. The statement uses MySQL's UNIX_TIMESTAMP, and the test runs on that kind alone.
        QVERIFY(db.exec("UPDATE s_employee SET isonline=1, lastaction=UNIX_TIMESTAMP(now())-60 WHERE id=1"));
        // init() does not reset this flag, so the test sets the state it needs.
        abnormal_last_exit = false;
        TPromptSeam seam;
        type_code("111");
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QString("Сессия данного сотрудника занята!"));
        QVERIFY(opened.isEmpty());
        // The refusal comes before the screen is entered, so not even an entry line may be
        // written.
        QVERIFY(journal().isEmpty());
    }

    void aFailingScreenStillResets()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY2(seed(db, true), qPrintable(db.lastError()));
        // The exception must be caught on the way back to type_code(), with its text in the screen
        // log and the sign-in state reset as after a normal close.
        show_cash_form_slot = [this](bool) -> bool {
            record("cash");
            throw std::runtime_error("касса сломалась");
        };
        type_code("111");
        QCOMPARE(screens(), QStringList({"cash"}));
        QCOMPARE(current_emp_id, 0);
        QCOMPARE(current_interface, 0);
        QVERIFY(pad_shown());
        QVERIFY(screen_log_text().contains("касса сломалась"));
    }

    void withoutTheCodeCheckNoCodeSignsIn_data() { TestDatabase::addKinds(); }

    // Not even the employee whose id is the "no employee" answer 0.
    void withoutTheCodeCheckNoCodeSignsIn()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY2(seed(db, true), qPrintable(db.lastError()));
        // Employee 0 gets a user flag, the right workplace and an interface, so he would pass the
        // other checks. If a missing slot were treated as the answer 0, he would be signed in.
        QVERIFY(db.exec("INSERT INTO s_employee (id, name, isuser, mark_deleted) VALUES (0, 'Нуль', 1, 0)"));
        QVERIFY(db.exec("INSERT INTO t_employee_workplace (id, employeeid, wpid) VALUES (100, 0, 1001)"));
        QVERIFY(db.exec("INSERT INTO t_employee_interface (id, employeeid, rollid) VALUES (100, 0, 10)"));
        get_pwd_emp_result_slot = nullptr;
        TPromptSeam seam;
        type_code("111");
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, wrong_code_text);
        QVERIFY(opened.isEmpty());
        QVERIFY(pad_shown());
    }

    void databaseErrorGoesToTheScreenLog()
    {
        // The database is opened but not seeded, so the lookup of the employee fails. The error
        // belongs in the screen log, without a prompt.
        TEST_DATABASE(db, "sqlite");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        TPromptSeam seam;
        type_code("111");
        QCOMPARE(seam.shown.size(), 0);
        QVERIFY(screen_log_text().contains("Ошибка выполнения запроса "));
        QVERIFY(pad_shown());
    }

    void missingConfigurationAsksForASynchronisation_data() { TestDatabase::addKinds(); }

    void missingConfigurationAsksForASynchronisation()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY2(seed(db, true), qPrintable(db.lastError()));
        // The code is a valid one, so the missing configuration alone keeps the screen closed.
        config_missing = true;
        int runs = 0;
        sync_start_slot = [&runs] { ++runs; };
        TPromptSeam seam;
        type_code("111");
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QString("Пожалуйста выполните синхронизацию еще раз..."));
        // With no synchronisation under way, both version options are set to "-1" and the user is
        // asked to start one; sync_start_slot must not be called.
        QCOMPARE(DM_BASE->get_option("base_version", "", db.db()), QString("-1"));
        QCOMPARE(DM_BASE->get_option("base_script_version", "", db.db()), QString("-1"));
        QCOMPARE(runs, 0);
        QVERIFY(opened.isEmpty());

        // While a synchronisation runs, the code asks for it again.
        QThread running;
        sync_thread = &running;
        type_code("222");
        // Reset before the checks, because a failing QCOMPARE leaves the function at once and the
        // global would point to a destroyed thread.
        sync_thread = nullptr;
        QCOMPARE(seam.shown.size(), 2);
        QCOMPARE(seam.shown[1].text, QString("Программа пытается сделать синхронизацию повторно, ожидайте!"));
        QCOMPARE(runs, 1);
        QVERIFY(opened.isEmpty());
    }

    void serviceCodesAndTypedWords()
    {
        TPromptSeam seam;
        int settings = 0;
        show_settings_form_slot = [&settings] { ++settings; };
        set_registry_value("settings_pwd", "40213");

        // The diagnostic code in the field toggles the log once per Enter.
        const bool logShown = main_part<QPlainTextEdit>("Memo1")->isVisibleTo(FM_MAIN);
        QTest::keyClicks(main_part<QLineEdit>("edit1"), "2968014");
        QTest::keyClick(main_part<QLineEdit>("edit1"), Qt::Key_Return);
        QCOMPARE(main_part<QPlainTextEdit>("Memo1")->isVisibleTo(FM_MAIN), !logShown);
        // Enter has to empty both the collected keys and the field, or the next code would be
        // appended to this one.
        QCOMPARE(FM_MAIN->typed_keys, QString());
        QCOMPARE(main_part<QLineEdit>("edit1")->text(), QString());

        // The settings code asks the settings password once; the right one opens the settings.
        seam.queue(TPromptAnswer::typed("40213"));
        QTest::keyClicks(main_part<QLineEdit>("edit1"), "5862047");
        QTest::keyClick(main_part<QLineEdit>("edit1"), Qt::Key_Return);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].kind, QString("keypad"));
        QCOMPARE(seam.shown[0].caption, QString("Введите пароль настроек"));
        QCOMPARE(seam.shown[0].mode, QString("pwd"));
        QCOMPARE(settings, 1);
        QVERIFY(main_part<QFrame>("pnl_calc")->isVisibleTo(FM_MAIN));

        // A wrong settings password opens nothing.
        seam.queue(TPromptAnswer::typed("1"));
        // Calls the check directly, without the field. The counter staying at 1 shows that the
        // settings were not opened again.
        FM_MAIN->checkPassword("5862047");
        QCOMPARE(settings, 1);

        // Escape forgets what was typed.
        QTest::keyClicks(main_part<QLineEdit>("edit1"), "ex");
        QTest::keyClick(main_part<QLineEdit>("edit1"), Qt::Key_Escape);
        QCOMPARE(FM_MAIN->typed_keys, QString());
        main_part<QLineEdit>("edit1")->clear();
        main_part<QPlainTextEdit>("Memo1")->setVisible(logShown);
    }

    void helpOfTheCodeField()
    {
        TPromptSeam seam;
        QTest::mouseClick(main_part<QLabel>("imgEmpCode"), Qt::LeftButton);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QString("Код сотрудника для входа в рабочий интерфейс"));
        QVERIFY(seam.shown[0].mode.startsWith("HELP: Каждый сотрудник имеет персональный код"));
        QVERIFY(seam.shown[0].mode.endsWith("код должен состоять только из цифр."));
    }

    void codePadKeys()
    {
        main_part<QLineEdit>("edit1")->clear();
        // The field goes through "1", "12", "12.", "12.3", back to "12." and ends as "12.0", with
        // the cursor after the fourth character.
        for (const char *key : {"btn_key_1", "btn_key_2", "btn_key_dot", "btn_key_3", "btn_key_del", "btn_key_0"})
            FM_MAIN->findChild<QPushButton *>(key)->click();
        QCOMPARE(main_part<QLineEdit>("edit1")->text(), QString("12.0"));
        QCOMPARE(main_part<QLineEdit>("edit1")->cursorPosition(), 4);
        FM_MAIN->findChild<QPushButton *>("btn_key_clear")->click();
        QCOMPARE(main_part<QLineEdit>("edit1")->text(), QString());

        // The pad stays centred on the window at any size, and every key is shown whole inside it, below the code
        // field, none covering another.
        for (const QSize size : {QSize(1024, 768), QSize(1366, 768)}) {
            FM_MAIN->resize(size);
            // Called directly so that the layout is up to date without waiting for a resize event.
            FM_MAIN->FormResize();
            const QRect pad = main_part<QFrame>("pnl_calc")->geometry();
            QVERIFY(main_part<QFrame>("pnl_calc")->isVisibleTo(FM_MAIN));
            QVERIFY(FM_MAIN->rect().contains(pad));
            // One pixel of tolerance, because QRect::center() works in whole pixels: a width of
            // 1024 has its centre at 511.
            QVERIFY(qAbs(pad.center().x() - FM_MAIN->rect().center().x()) <= 1);
            QVERIFY(qAbs(pad.center().y() - FM_MAIN->rect().center().y()) <= 1);
            QList<QRect> keys;
            for (const QPushButton *key : main_part<QFrame>("pnl_calc")->findChildren<QPushButton *>(
                     QRegularExpression("^btn_key_"))) {
                QVERIFY2(key->isVisibleTo(FM_MAIN), qPrintable(key->objectName()));
                QVERIFY2(main_part<QFrame>("pnl_calc")->rect().contains(key->geometry()), qPrintable(key->objectName()));
                QVERIFY(key->y() > main_part<QLineEdit>("edit1")->geometry().bottom());
                // Comparing each key with those already collected covers every pair once.
                for (const QRect &other : keys)
                    QVERIFY2(!other.intersects(key->geometry()), qPrintable(key->objectName()));
                keys << key->geometry();
            }
            // Ten digits, dot, delete, clear and enter. The count also keeps the loop from passing
            // when the pattern finds too few keys.
            QCOMPARE(keys.size(), 14);
        }
    }

    // The word "exit" typed on the window runs the exit; its Enter checks no code.
    void typedExitWord()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // Points the cloud address at a closed local port, so a request made during the exit
        // cannot reach a real server. compose_cloud_address() comes after the value is stored.
        set_registry_value("proxy_url", "http://127.0.0.1:" + QString::number(TestBackoffice::closedPort()));
        compose_cloud_address();
        TPromptSeam seam;
        QTest::keyClicks(main_part<QLineEdit>("edit1"), "exit");
        QTest::keyClick(main_part<QLineEdit>("edit1"), Qt::Key_Return);
        QVERIFY(FM_MAIN->exit_done);
        // Had Enter also checked the word as a code, code_owner() would have answered 0 and a
        // refusal would be listed here.
        QCOMPARE(seam.shown.size(), 0);
        QCOMPARE(main_part<QLineEdit>("edit1")->text(), QString());
        QCOMPARE(get_registry_value("NotCorectTerminated", ""), QString("0"));
        // The window outlives this test and init() does not reset the flag, so it is put back
        // here.
        FM_MAIN->exit_done = false;
    }
};

KUMBREX_TEST_MAIN(TestEntry)
#include "tst_entry.moc"
