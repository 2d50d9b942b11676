// The stock remains window offscreen on both kinds: the grid's statement as a table of filters and warehouses, the
// highlight of critical counts, the search keys and buttons of each field, the navigation by tag, and against the
// emulator the refresh of another warehouse.
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/sync/U_SYNC_REMAINS.h"
#include "payment/StockRemainsQueries.h"
#include "payment/U_DM_REPORTS.h"
#include "payment/U_FM_REMAINS_REPORT.h"
#include "platform/report/ReportRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// These ids are also written as plain numbers in the statements of prepare and in the expected
// grid rows; change them together.
constexpr int own_warehouse = 7;
constexpr int other_warehouse = 8;

// Four items in the point's warehouse (one at its minimum, one without stock, one with a minimum of 0, one above it)
// and one in another warehouse.
bool prepare(TestDatabase &database)
{
    // The values are chosen for the searches: articles "A-1" and "a-2" differ in case, barcodes
    // share the beginnings 4600 and 4700, and search_item_name holds the name in capitals. Item
    // 904 is the one in warehouse 8, so it shows whether the warehouse filter works.
    const QStringList statements = {
        "INSERT INTO s_warehouse (id,name) VALUES (7,'Основной'),(8,'Второй')",
        "INSERT INTO s_units_of_measurement (id,name) VALUES (9,'л')",
        "INSERT INTO s_items (id,name,search_item_name,articul,mainShtrih,critical_min,measurement,complex,isservice,"
        "weight) VALUES (900,'Молоко','МОЛОКО','A-1','4600001',5,'9',0,0,0),"
        "(901,'Масло','МАСЛО','a-2','4600002',NULL,'9',0,0,0),(902,'Сыр','СЫР','B-3','4700003',0,'9',0,0,0),"
        "(903,'Хлеб','ХЛЕБ','C-4','4700004',10,'9',0,0,0),(904,'Яблоко','ЯБЛОКО','D-5','4800005',NULL,'9',0,0,0)",
        "INSERT INTO temp_remains (item_id,quantity,warehouseid) VALUES (900,5,7),(901,0,7),(902,3,7),(903,12,7),"
        "(904,4,8)"};
    // The table has to exist before the first statement fills it.
    if (!database.applySchema({"s_warehouse"}))
        return false;
    // Stops at the first failure, so the caller's lastError() belongs to the statement that
    // failed.
    for (const QString &statement : statements)
        if (!database.exec(statement))
            return false;
    return true;
}

// Each row as name|count|critical_min|diff|measure_name|warehouseid, "!" after a critical count.
QStringList grid_rows(QSqlQuery &query)
{
    QStringList rows;
    while (query.next()) {
        QStringList texts;
        // Columns 5 and 6 are left out of the text. A null becomes an empty part, which keeps "no
        // minimum" apart from a minimum of 0: butter gives "Масло|0|||л|7", cheese
        // "Сыр|3|0|0|л|7".
        for (int column = 0; column < 8; ++column)
            if (column != 5 && column != 6)
                texts << (query.isNull(column) ? QString() : query.value(column).toString());
        // The mark comes from the same function that critical() tests alone, here fed with the
        // values as the database returns them, formatted text included.
        rows << texts.join('|') + (remains_count_critical(query.value(1), query.value(2)) ? "!" : "");
    }
    return rows;
}

// Reads the first column of the grid's model in row order, so a comparison checks the sorting as
// well as the filter. The grid is found by its object name, which the window must keep.
QStringList shown_names(QWidget *window)
{
    const QAbstractItemModel *model = window->findChild<QTableView *>("DBGrid1")->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// Presses and releases a key per character, Cyrillic ones included.
void type_text(QWidget *edit, const QString &text)
{
    // The character travels as the event's text with an unknown key code, so no key has to exist
    // for a Cyrillic letter. The release matters as much as the press, since the window searches
    // on release.
    for (const QChar ch : text)
        for (const QTest::KeyAction action : {QTest::Press, QTest::Release})
            QTest::sendKeyEvent(action, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The items of warehouse 7 in name order, as the grid shows them without a search.
const QStringList own_names = {"Масло", "Молоко", "Сыр", "Хлеб"};

}

// The window tests share one emulator and one DM_REPORTS for the whole run, while each data row
// opens its own fixture and fills it with prepare. The window takes its warehouse from the global
// warehouseid, which init sets before every row.
class TestRemainsReport : public QObject
{
    Q_OBJECT
public:
    explicit TestRemainsReport(const TestEnvironment &environment) : environment(environment) {}

private:
    // A reference, so the environment must outlive the test object; main declares it first for
    // that.
    const TestEnvironment &environment;
    TestBackoffice backoffice;

    // Sets a count on the emulator's side; the local temp_remains changes when a load fetches it.
    bool stock(int warehouse, int item, double quantity)
    {
        return backoffice.control({"action=remains", "warehouse=" + QString::number(warehouse),
                                   "item=" + QString::number(item), "quantity=" + QString::number(quantity),
                                   "parent=0"});
    }

    // The local count, as opposed to stock(), which writes the emulator's.
    static double quantity(TestDatabase &database, int item, int warehouse)
    {
        return database.scalar("SELECT quantity FROM temp_remains WHERE item_id=? AND warehouseid=?", {item, warehouse})
            .toDouble();
    }

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        // If the emulator does not start, the whole run fails here with its error.
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        // Made once for all tests and freed in cleanupTestCase, after the last window is gone.
        DM_REPORTS = new TDM_REPORTS;
    }

    void cleanupTestCase()
    {
        delete DM_REPORTS;
        // Cleared so that nothing finds a pointer to the deleted object.
        DM_REPORTS = nullptr;
        backoffice.close();
    }

    // print() sets warehouseid to 0 for one of its rows; without this the value would stay for the
    // rows after it.
    void init() { warehouseid = own_warehouse; }

    void cleanup()
    {
        // The "format_sale" rows of grid() set this global to 1, which would change the counts
        // read by later rows.
        format_sale = 0;
        // Drops the sign-in that refresh_other_warehouse makes, so the next row starts without it.
        TestBackoffice::forgetSignIn();
    }

    // Showing asks nothing; another warehouse chosen with "Да" is loaded from the start and shown with the load
    // time, the point's warehouse and its load position untouched, so the next own load brings what changed
    // meanwhile; "Нет" loads nothing.
    void refresh_other_warehouse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refresh");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "Да") << true;
            TestDatabase::newRow(kind, "Нет") << false;
        }
    }
    void refresh_other_warehouse()
    {
        QFETCH(bool, refresh);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // Removes the counts prepare wrote; from here on every count in the table has come from
        // the emulator.
        QVERIFY(database.exec("DELETE FROM temp_remains"));
        QVERIFY(backoffice.reset() && backoffice.control({"action=clear_remains"}));
        // The login and password have to be in place before auth is called.
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        QVERIFY(DM_HTTP->auth(database.db()));
        QVERIFY(stock(own_warehouse, 900, 5) && stock(other_warehouse, 904, 4));
        // The first own load brings 5 and stores the position from which the next one continues.
        update_remains(database.db());
        QCOMPARE(quantity(database, 900, own_warehouse), 5.0);
        const QString position = DM_BASE->get_option("temp_remains_id", "", database.db());
        // An empty position would make the later comparison with it prove nothing.
        QVERIFY(!position.isEmpty());
        // Both counts change after the first load, 5 to 6 in the own warehouse and 4 to 3 in the
        // other. The 3 must arrive with the window's load, the 6 not before the last
        // update_remains.
        QVERIFY(stock(own_warehouse, 900, 6) && stock(other_warehouse, 904, 3));
        // Forgets the requests made so far, so that those counted below come from the window.
        QVERIFY(backoffice.clearRequests());

        TFM_REMEAINS window;
        window.show();
        auto *combo = window.findChild<QComboBox *>("DBComboBox1");
        QCOMPARE(combo->currentText(), QString("Основной"));
        QCOMPARE(seam.shown.size(), 0);
        // The answer is queued first, because the question is asked while the signal below is
        // being handled.
        seam.queue(refresh ? TPromptAnswer::yes() : TPromptAnswer::no());
        const int other = combo->findText("Второй");
        combo->setCurrentIndex(other);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the signal is raised by hand.
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, other));
        QCOMPARE(prompt_messages(seam), QStringList{"Обновить данные?"});
        const QList<TestBackoffice::Request> posts = backoffice.requests("/front/php_local/get_remains_report_data.php");
        // The choice in the box must not move the point itself to the other warehouse, whichever
        // answer was given.
        QCOMPARE(warehouseid, own_warehouse);
        QCOMPARE(DM_BASE->get_option("temp_remains_id", "", database.db()), position);
        if (!refresh) {
            QVERIFY(posts.isEmpty());
            // After "Нет" the grid keeps the own warehouse; milk is the one item loaded there.
            QCOMPARE(shown_names(&window), QStringList{"Молоко"});
            return;
        }
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].field("warehouseid"), QString::number(other_warehouse));
        // A rid of 0 asks for the whole warehouse; the saved position belongs to the own one and
        // would skip rows here.
        QCOMPARE(posts[0].field("rid"), QString("0"));
        QCOMPARE(shown_names(&window), QStringList{"Яблоко"});
        QCOMPARE(quantity(database, 904, other_warehouse), 3.0);
        // The load time is kept as an option, and the label must show the same text.
        const QString loaded = DM_BASE->get_option("temp_remains", "", database.db());
        QVERIFY(!loaded.isEmpty());
        QCOMPARE(window.findChild<QLabel *>("Label1")->text(), "Дата актуальных данных по остаткам:" + loaded);
        // A search goes back to the point's own warehouse.
        window.findChild<QPushButton *>("btn_search1")->click();
        QCOMPARE(shown_names(&window), QStringList{"Молоко"});
        // Continues from the untouched position and so still finds the change from 5 to 6; had the
        // other load moved the position, this change could be missed.
        update_remains(database.db());
        QCOMPARE(quantity(database, 900, own_warehouse), 6.0);
    }

    void grid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("warehouse");
        QTest::addColumn<QStringList>("texts");   // name, articul, barcode
        QTest::addColumn<bool>("no_zero");
        QTest::addColumn<int>("formatted");
        QTest::addColumn<QStringList>("rows");
        // The parts follow grid_rows. Diff stays at 0 when the count is above the minimum, as for
        // bread with 12 against 10, and is empty when there is no minimum. Milk, 5 against 5, is
        // the critical row.
        const QString butter = "Масло|0|||л|7", milk = "Молоко|5|5|0|л|7!", cheese = "Сыр|3|0|0|л|7",
                      bread = "Хлеб|12|10|0|л|7", apple = "Яблоко|4|||л|8";
        struct Case
        {
            const char *name;
            int warehouse;
            QStringList texts;
            bool no_zero;
            QStringList rows;
        };
        // Warehouse 0 means no warehouse filter. The conditions are combined: "47" alone fits
        // cheese and bread, and "сы" with "b" leaves cheese. "я" would fit the apple, but that
        // lies in warehouse 8, so the own warehouse gives an empty list.
        const QList<Case> cases = {
            {"every warehouse", 0, {"", "", ""}, false, {butter, milk, cheese, bread, apple}},
            {"own warehouse", own_warehouse, {"", "", ""}, false, {butter, milk, cheese, bread}},
            {"other warehouse", other_warehouse, {"", "", ""}, false, {apple}},
            {"zero left out", 0, {"", "", ""}, true, {milk, cheese, bread, apple}},
            {"name in lower case", own_warehouse, {"мол", "", ""}, false, {milk}},
            {"article", 0, {"", "a-", ""}, false, {butter, milk}},
            {"barcode", 0, {"", "", "4700"}, false, {cheese, bread}},
            {"all three", own_warehouse, {"сы", "b", "47"}, false, {cheese}},
            {"nothing found", own_warehouse, {"я", "", ""}, false, {}},
        };
        // The 0 is the "formatted" column: these rows run with format_sale off.
        for (const QString &kind : TestDatabase::kinds())
            for (const Case &c : cases)
                TestDatabase::newRow(kind, c.name) << c.warehouse << c.texts << c.no_zero << 0 << c.rows;
        // With format_sale on, MariaDB returns the count with two decimals and SQLite leaves it as
        // it was. Milk keeps its "!" on "5.00", so the formatted count is still compared as a
        // number.
        for (const QString &kind : TestDatabase::kinds()) {
            const bool mysql = kind == "mysql";
            TestDatabase::newRow(kind, "format_sale")
                << own_warehouse << QStringList{"", "", ""} << false << 1
                << QStringList{mysql ? "Масло|0.00|||л|7" : butter, mysql ? "Молоко|5.00|5|0|л|7!" : milk,
                               mysql ? "Сыр|3.00|0|0|л|7" : cheese, mysql ? "Хлеб|12.00|10|0|л|7" : bread};
        }
    }
    void grid()
    {
        QFETCH(int, warehouse);
        QFETCH(QStringList, texts);
        QFETCH(bool, no_zero);
        QFETCH(int, formatted);
        QFETCH(QStringList, rows);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // Has to be set before the query is built, since the form of the count depends on it.
        format_sale = formatted;
        // The filter's values go by position: warehouse, name, article, barcode, then whether zero
        // counts are left out.
        QSqlQuery query = remains_grid_sql(database.db(), {warehouse, texts[0], texts[1], texts[2], no_zero});
        const QString statement = query.lastQuery();
        QCOMPARE(grid_rows(query), rows);
        // With a single condition the clause must run straight into ORDER BY, with no leftover AND
        // or empty filter around it.
        if (warehouse == 0 && no_zero)
            QVERIFY2(statement.contains(" WHERE d.quantity<>0 ORDER BY i.name"), qPrintable(statement));
        // Without any filter there must be no WHERE at all, not one that is always true.
        if (warehouse == 0 && texts.join("").isEmpty() && !no_zero)
            QVERIFY2(!statement.contains("WHERE"), qPrintable(statement));
    }

    // A count is critical when it is at or below a minimum that is neither null nor 0. A count of
    // -1 with a minimum of 0 therefore stays unmarked, and 5 with a minimum of 5 is marked.
    void critical_data()
    {
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<QVariant>("critical_min");
        QTest::addColumn<bool>("red");
        QTest::newRow("no minimum") << QVariant(0) << QVariant() << false;
        QTest::newRow("minimum 0") << QVariant(-1) << QVariant(0) << false;
        // A zero that arrives as text must count as no minimum too.
        QTest::newRow("minimum \"0\"") << QVariant(-1) << QVariant("0") << false;
        QTest::newRow("equal") << QVariant(5) << QVariant(5) << true;
        QTest::newRow("below") << QVariant(4.5) << QVariant(5) << true;
        QTest::newRow("above") << QVariant(5.01) << QVariant(5) << false;
        // Formatted counts arrive as text and must be compared as numbers.
        QTest::newRow("formatted text") << QVariant("12.00") << QVariant(12.0) << true;
        // Compared as text, "100.00" would sort before "12" and be marked; as a number, 100 is
        // above 12.
        QTest::newRow("formatted above") << QVariant("100.00") << QVariant(12.0) << false;
    }
    void critical()
    {
        QFETCH(QVariant, count);
        QFETCH(QVariant, critical_min);
        QFETCH(bool, red);
        QCOMPARE(remains_count_critical(count, critical_min), red);
    }

    // A key release searches by the three fields as they stand, Enter empties the name first; the keyboard and
    // keypad fill their field (a cancel leaves it); the search button empties the name, the clear button its field.
    void keys_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("steps");   // field:action, comma separated
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("names");
        // fields holds the expected text of Edit1, Edit2 and Edit3, names the grid after the last
        // step. In "name backspace to one", "мо" loses a letter and "м" finds both Масло and
        // Молоко. "clear button" empties the barcode and keeps "мол", whereas "search button" on
        // the article empties the name and keeps "a".
        const struct
        {
            const char *name, *steps;
            QStringList fields, names;
        } rows[] = {
            {"name letters", "Edit1:type мол", {"мол", "", ""}, {"Молоко"}},
            {"name backspace to empty", "Edit1:type мо,Edit1:backspace,Edit1:backspace", {"", "", ""}, own_names},
            {"name backspace to one", "Edit1:type мо,Edit1:backspace", {"м", "", ""}, {"Масло", "Молоко"}},
            {"name enter", "Edit1:type мол,Edit1:enter", {"", "", ""}, own_names},
            {"article letters", "Edit2:type a-", {"", "a-", ""}, {"Масло", "Молоко"}},
            {"article enter empties the name", "Edit1:type мол,Edit2:type a,Edit2:enter", {"", "a", ""},
             {"Масло", "Молоко"}},
            {"barcode letters", "Edit3:type 4700", {"", "", "4700"}, {"Сыр", "Хлеб"}},
            {"barcode enter empties the name", "Edit1:type ма,Edit3:type 4600,Edit3:enter", {"", "", "4600"},
             {"Масло", "Молоко"}},
            {"name keyboard", "Edit1:keyboard хле", {"хле", "", ""}, {"Хлеб"}},
            {"name keyboard cancelled", "Edit1:type сыр,Edit1:keyboard", {"сыр", "", ""}, {"Сыр"}},
            {"article keyboard", "Edit2:keyboard c-", {"", "c-", ""}, {"Хлеб"}},
            {"barcode keypad", "Edit3:keyboard 4700003", {"", "", "4700003"}, {"Сыр"}},
            {"barcode keypad cancelled", "Edit3:type 47,Edit3:keyboard", {"", "", "47"}, {"Сыр", "Хлеб"}},
            {"search button", "Edit1:type мол,Edit2:type a,Edit2:search", {"", "a", ""}, {"Масло", "Молоко"}},
            {"clear button", "Edit1:type мол,Edit3:type 46,Edit3:clear", {"мол", "", ""}, {"Молоко"}},
        };
        // The steps hold Cyrillic text and are therefore read as UTF-8.
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                TestDatabase::newRow(kind, row.name) << QString::fromUtf8(row.steps) << row.fields << row.names;
    }
    void keys()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, names);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        TFM_REMEAINS window;
        window.show();
        // The window opens with the full own list, so a shorter list at the end is the work of the
        // steps.
        QCOMPARE(shown_names(&window), own_names);
        const QMap<QString, QString> suffix = {{"Edit1", "1"}, {"Edit2", "2"}, {"Edit3", "3"}};
        // A comma separates steps, so the typed text itself cannot contain one.
        for (const QString &step : steps.split(',')) {
            // "Edit1:type мол" gives the field Edit1, the action "type" and the text "мол";
            // "Edit1:enter" gives an empty text.
            const QString field = step.section(':', 0, 0);
            const QString action = step.section(':', 1).section(' ', 0, 0);
            const QString text = step.section(':', 1).section(' ', 1);
            auto *edit = window.findChild<QLineEdit *>(field);
            if (action == "type") {
                type_text(edit, text);
            } else if (action == "backspace") {
                QTest::keyClick(edit, Qt::Key_Backspace);
            } else if (action == "enter") {
                QTest::keyClick(edit, Qt::Key_Return);
            } else if (action == "keyboard") {
                // Queued before the click, because the click opens the input and needs its answer
                // at once. A step without text stands for a cancel and must leave the field as it
                // was.
                seam.queue(text.isEmpty() ? TPromptAnswer::no() : TPromptAnswer::typed(text));
                // The barcode field has a keypad button; the other two have a keyboard button that
                // ends in their number.
                const QString button = field == "Edit3" ? "btn_keypad3" : "btn_keyboard" + suffix[field];
                window.findChild<QPushButton *>(button)->click();
            } else {
                // Covers "search" and "clear": "Edit2:search" clicks btn_search2. A misspelt
                // action would look for a button that does not exist.
                window.findChild<QPushButton *>("btn_" + action + suffix[field])->click();
            }
        }
        QStringList shown;
        for (const char *name : {"Edit1", "Edit2", "Edit3"})
            shown << window.findChild<QLineEdit *>(name)->text();
        // Fields and grid are both compared, since a field could be emptied without the search
        // being run again.
        QCOMPARE(shown, fields);
        QCOMPARE(shown_names(&window), names);
    }

    // The buttons go by their tag: 0 first, 1 previous, 2 next, 3 last, 4 the query again.
    void navigation_data() { TestDatabase::addKinds(); }
    void navigation()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        TFM_REMEAINS window;
        window.show();
        auto *grid = window.findChild<QTableView *>("DBGrid1");
        QStringList visited;
        // The object names do not tell the direction, the tags do: in this window BtFirst goes to
        // the last row, BtNext to the previous, BtPrior to the first and BtLast to the next.
        for (const char *button : {"BtFirst", "BtNext", "BtPrior", "BtLast", "BtLast", "BtNext"}) {
            window.findChild<QPushButton *>(button)->click();
            visited << QString::number(grid->currentIndex().row());
        }
        // Four rows, 0 to 3: last 3, previous 2, first 0, next 1, next 2, previous 1.
        QCOMPARE(visited.join(','), QString("3,2,0,1,2,1"));
        // Written behind the window's back: the grid keeps its 4 rows until the refresh button
        // runs the query again and finds 5.
        QVERIFY(database.exec("INSERT INTO temp_remains (item_id,quantity,warehouseid) VALUES (904,1,7)"));
        QCOMPARE(shown_names(&window).size(), 4);
        window.findChild<QPushButton *>("BtRefresh")->click();
        QCOMPARE(shown_names(&window).size(), 5);
    }

    // The ticks write their options at once and are read at the next opening; the zero-remains tick counts from the
    // next refresh.
    void ticks_data() { TestDatabase::addKinds(); }
    void ticks()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        {
            // The inner block destroys this window before the next one opens, so what the second
            // shows comes from the saved options.
            TFM_REMEAINS window;
            window.show();
            window.findChild<QCheckBox *>("chkColorCrMinCount")->click();
            window.findChild<QCheckBox *>("chkNoShowZeroRemains")->click();
            QCOMPARE(DM_BASE->get_option("ColorCrMinCount", "", database.db()), QString("1"));
            QCOMPARE(DM_BASE->get_option("NoShowZeroRemains", "", database.db()), QString("1"));
            // The tick alone does not run the query again, so butter with its count of 0 is still
            // listed; the search below drops it.
            QCOMPARE(shown_names(&window), own_names);
            window.findChild<QPushButton *>("btn_search1")->click();
            QCOMPARE(shown_names(&window), QStringList({"Молоко", "Сыр", "Хлеб"}));
        }
        // Not shown on purpose or otherwise needed to be: the ticks and the filtered list must
        // already be there after construction.
        TFM_REMEAINS reopened;
        QVERIFY(reopened.findChild<QCheckBox *>("chkColorCrMinCount")->isChecked());
        QVERIFY(reopened.findChild<QCheckBox *>("chkNoShowZeroRemains")->isChecked());
        QCOMPARE(shown_names(&reopened), QStringList({"Молоко", "Сыр", "Хлеб"}));
        // Unticking stores "0" and does not leave the earlier "1" behind.
        reopened.findChild<QCheckBox *>("chkColorCrMinCount")->click();
        QCOMPARE(DM_BASE->get_option("ColorCrMinCount", "", database.db()), QString("0"));
    }

    // The print lists the point's warehouse, every warehouse without one.
    void print_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("warehouse");
        QTest::addColumn<int>("rows");
        for (const QString &kind : TestDatabase::kinds()) {
            // Warehouse 7 holds four of the five items; without a warehouse the apple from
            // warehouse 8 joins them.
            TestDatabase::newRow(kind, "own warehouse") << own_warehouse << 4;
            TestDatabase::newRow(kind, "no warehouse") << 0 << 5;
        }
    }
    void print()
    {
        QFETCH(int, warehouse);
        QFETCH(int, rows);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // Replaces the value init has set, and must come before the window is made.
        warehouseid = warehouse;
        // Stands ready before the click, so the printed report is caught here and can be examined.
        TReportRecorder recorder;
        TFM_REMEAINS window;
        window.findChild<QPushButton *>("btn_print_remains")->click();
        QCOMPARE(recorder.reports.size(), 1);
        const TRecordedReport &report = recorder.reports[0];
        QVERIFY(report.file.endsWith("/reports/remains_report.fr3"));
        QCOMPARE(report.variable("period"), QDate::currentDate().toString("dd.MM.yyyy"));
        QCOMPARE(report.dataSet("f_data_set_remains").rows.size(), rows);
        // value(0) gives an empty page when the report has none, so a report without pages fails
        // this check and does not index past the end.
        QVERIFY(!report.prepared.pages.value(0).items.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // Declared first and so destroyed last, after the test object that refers to it and the
    // application.
    TestEnvironment environment;
    QApplication app(argc, argv);
    // The tests open and close windows one after another; by default Qt would quit the application
    // when the last one closes.
    app.setQuitOnLastWindowClosed(false);
    TestRemainsReport test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_remains_report.moc"
