/*
 * Opens the employee, table and dataset pickers and checks what they list, how they answer touch
 * and keys, and which values reach the caller. Database tests fill a small fixed set of rows with
 * prepare(), while the dataset tests build a model in memory. A picker is either a real modal
 * window, played by a ModalDriver created before the blocking call, or a text recorded and
 * answered by a TPromptSeam. The workplace, point, location mode and language are program globals,
 * so tests set them before opening a picker and put the location mode and language back
 * afterwards.
 */
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MULTIPLE_CHOOSE_DISC_ITEM.h"
#include "core/touch/U_FM_OBJECTS.h"
#include "core/touch/U_FM_SELECT_EMPLOYEE.h"
#include "core/touch/U_FM_SELECT_OBJECT.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// The fixtures use workplace 9 and point 3 as the foreign ones, so these two values must stay
// different from them.
constexpr int this_workplace = 5;
constexpr int this_point = 2;

// prepare() applies the schema of these tables before filling them, so a table used by a new
// fixture row has to be listed here too.
const QStringList picker_tables = {"s_employee", "t_employee_workplace", "t_employee_interface",
                                   "s_location",  "s_objects",            "c_key_bindings"};

// Employees of this workplace and others, with the interfaces they may open.
bool fill_employees(TestDatabase &database)
{
    // Three employees each miss one condition: Агеев belongs to workplace 9, Удалов is marked
    // deleted and Гость is not a user. That leaves Борисова, Веселов and Иванов for the unfiltered
    // list.
    const struct
    {
        int id;
        const char *name;
        int isuser, deleted, wpid;
        QList<int> interfaces;
    } employees[] = {
        {1, "Иванов", 1, 0, this_workplace, {1, 7}}, {2, "Борисова", 1, 0, this_workplace, {6}},
        {3, "Агеев", 1, 0, 9, {7}},                   {4, "Удалов", 1, 1, this_workplace, {7}},
        {5, "Гость", 0, 0, this_workplace, {7}},      {6, "Веселов", 1, 0, this_workplace, {3}},
    };
    // Numbers the interface links on their own, because an employee can have several: Иванов takes
    // 1 and 2, Борисова 3. The workplace link can reuse the employee's id, as each has just one.
    int link = 0;
    for (const auto &e : employees) {
        // Stops at the first failed insert, so that the lastError() printed by the calling test
        // belongs to it.
        if (!database.exec("INSERT INTO s_employee (id,name,isuser,mark_deleted) VALUES (?,?,?,?)",
                           {e.id, QString(e.name), e.isuser, e.deleted})
            || !database.exec("INSERT INTO t_employee_workplace (id,employeeid,wpid) VALUES (?,?,?)",
                              {e.id, e.id, e.wpid}))
            return false;
        for (int number : e.interfaces)
            if (!database.exec("INSERT INTO t_employee_interface (id,employeeid,rollid) VALUES (?,?,?)",
                               {++link, e.id, number}))
                return false;
    }
    return true;
}

// Eight tables in the hall, one on the veranda, one (with no percent of its own) in another point's bar.
bool fill_tables(TestDatabase &database)
{
    const struct
    {
        int id;
        const char *name;
        int point;
    } locations[] = {{10, "Зал", this_point}, {11, "Веранда", this_point}, {12, "Бар", 3}};
    for (const auto &l : locations)
        if (!database.exec("INSERT INTO s_location (id,name,pointid) VALUES (?,?,?)", {l.id, QString(l.name), l.point}))
            return false;
    // Id and percent both follow the number, so an answer can be traced to its table: Стол 3 is id
    // 103 with 3 percent.
    for (int n = 1; n <= 8; ++n)
        if (!database.exec("INSERT INTO s_objects (id,name,servicepercent,locationid) VALUES (?,?,?,?)",
                           {100 + n, QString("Стол %1").arg(n), n, 10}))
            return false;
    // Zero percent and NULL are different cases: choose_table must answer 0 for table 120 and -1
    // for table 130.
    return database.exec("INSERT INTO s_objects (id,name,servicepercent,locationid) VALUES (?,?,?,?)",
                         {120, QString("Веранда у окна"), 0, 11})
           && database.exec("INSERT INTO s_objects (id,name,servicepercent,locationid) VALUES (?,?,?,?)",
                            {130, QString("Стойка"), QVariant(), 12});
}

// Needs an open database. It also sets the two globals anew each time, which undoes the change of
// point_id that table_buttons leaves behind.
bool prepare(TestDatabase &database)
{
    workplace_id = this_workplace;
    point_id = this_point;
    return database.applySchema(picker_tables) && fill_employees(database) && fill_tables(database);
}

QStringList column_texts(const QAbstractItemModel *model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// A failed QVERIFY2 leaves only this helper, not the test. The dialog then stays open until the
// driver's guard rejects it.
void click(QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the first visible column, because a hidden one has no area to hit. The cell's rectangle
// is in viewport coordinates, so the click goes to the viewport and the row must be in view.
void click_row(QDialog *dialog, int row)
{
    auto *grid = dialog->findChild<TTouchGrid *>("dbgrd1");
    int column = 0;
    while (grid->isColumnHidden(column))
        ++column;
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Steps played on a picker: "row:N" touches row N of the grid, "key:Return" and the like press a key on the grid,
// any other word clicks the control of that name.
void play(QDialog *dialog, const QStringList &steps)
{
    auto *grid = dialog->findChild<QWidget *>("dbgrd1");
    // An unknown key step such as key:Tab falls through to the last branch and fails there as a
    // control that cannot be found.
    for (const QString &step : steps) {
        if (step.startsWith("row:"))
            click_row(dialog, step.mid(4).toInt());
        else if (step == "key:Return")
            QTest::keyClick(grid, Qt::Key_Return);
        else if (step == "key:Escape")
            QTest::keyClick(grid, Qt::Key_Escape);
        else if (step == "key:Down")
            QTest::keyClick(grid, Qt::Key_Down);
        else
            click(dialog, step.toUtf8().constData());
    }
}

// Keeps the list's own order, so a position found in captions() is also the index to pass to
// tile().
QList<TBigButton *> tiles(const TTileList *list)
{
    QList<TBigButton *> buttons;
    for (int i = 0; i < list->count(); ++i)
        buttons << list->tile(i);
    return buttons;
}

// Returns the button text as set, with an ampersand still doubled, not as it looks on the screen.
QStringList captions(const TTileList *list)
{
    QStringList texts;
    for (const TBigButton *button : tiles(list))
        texts << button->text();
    return texts;
}

}

// Each slot with a _data partner runs once per row. Most database tests repeat their cases for
// every kind of database, while the caption and failing query tests use sqlite alone.
class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    void employees_of_this_workplace_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("interfaces");
        QTest::addColumn<QStringList>("names");
        // An empty interface list means no filter. With 6 and 7, Веселов drops out because he has
        // only 3, and Иванов stays through his 7. The entry for no employee comes first in both
        // lists.
        for (const QString &kind : TestDatabase::kinds()) {
            QTest::addRow("%s all", qPrintable(kind))
                << kind << QList<int>{} << QStringList{"БЕЗ СОТРУДНИКА", "Борисова", "Веселов", "Иванов"};
            QTest::addRow("%s salon", qPrintable(kind))
                << kind << QList<int>{6, 7} << QStringList{"БЕЗ СОТРУДНИКА", "Борисова", "Иванов"};
        }
    }

    void employees_of_this_workplace()
    {
        QFETCH(QList<int>, interfaces);
        QFETCH(QStringList, names);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));

        // No answer is queued, so the seam records the list and the picker reports that nothing
        // was chosen. The id must then keep the -1 it started with.
        TPromptSeam seam;
        int id = -1;
        QString name;
        QVERIFY(!select_employee(id, name, interfaces));
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].kind, QString("picker"));
        QCOMPARE(seam.shown[0].mode, QString("select_employee"));
        QCOMPARE(seam.shown[0].text.split('\n'), names);
        QCOMPARE(id, -1);
    }

    void employee_picker_by_touch_and_keys_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        for (const QString &kind : TestDatabase::kinds()) {
            // The bytes need a named variable, since k points into them and is used until the end
            // of the loop body.
            const QByteArray name = kind.toUtf8();
            const char *k = name.constData();
            // Row 0 is the entry for no employee, with id 0, and the names follow in order: row 1
            // is Борисова, row 2 Веселов, row 3 Иванов with id 1.
            QTest::addRow("%s row touched", k)
                << kind << QStringList{"row:3", "btn_select_employee"} << true << 1 << "Иванов";
            QTest::addRow("%s first row", k)
                << kind << QStringList{"btn_select_employee"} << true << 0 << "БЕЗ СОТРУДНИКА";
            // A row is touched before the cancel, to show that a mere selection does not reach the
            // caller.
            QTest::addRow("%s cancel", k) << kind << QStringList{"row:2", "btn_close"} << false << -1 << "";
            QTest::addRow("%s Enter", k) << kind << QStringList{"row:1", "key:Return"} << true << 2 << "Борисова";
            QTest::addRow("%s Escape", k) << kind << QStringList{"key:Escape"} << false << -1 << "";
            // Keys without a binding go nowhere, not even to the grid.
            QTest::addRow("%s unbound key", k)
                << kind << QStringList{"key:Down", "key:Return"} << true << 0 << "БЕЗ СОТРУДНИКА";
        }
    }

    void employee_picker_by_touch_and_keys()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, chosen);
        QFETCH(int, id);
        QFETCH(QString, name);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // The Enter and Escape rows need bound keys, so the bindings are set before the picker
        // opens. Down has none, which is why its row still ends on row 0.
        set_default_hot_keys();

        ModalDriver<QDialog> driver("FM_SELECT_EMPLOYEE", [&](QDialog *dialog) { play(dialog, steps); });
        // These starting values are also what the cancelled rows expect, so a picker that writes
        // its answer on cancel fails the test.
        int answerId = -1;
        QString answerName;
        QCOMPARE(select_employee(answerId, answerName), chosen);
        QCOMPARE(answerId, id);
        QCOMPARE(answerName, name);
    }

    void table_list_picker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        for (const QString &kind : TestDatabase::kinds()) {
            const QByteArray name = kind.toUtf8();
            const char *k = name.constData();
            // The veranda's table is row 0 and the hall's tables follow, so touching row 3 gives
            // Стол 3 with id 103. The name returned includes the location in brackets.
            QTest::addRow("%s first row", k)
                << kind << QStringList{"btn_select_object"} << true << 120 << "[Веранда]-Веранда у окна";
            QTest::addRow("%s row touched", k)
                << kind << QStringList{"row:3", "btn_select_object"} << true << 103 << "[Зал]-Стол 3";
            // Its keys only look their bindings up: Enter and Escape leave the picker open.
            QTest::addRow("%s keys go no further", k)
                << kind << QStringList{"key:Return", "key:Escape", "btn_close"} << false << -1 << "";
        }
    }

    void table_list_picker()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, chosen);
        QFETCH(int, id);
        QFETCH(QString, name);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // Gives Escape a stored binding to reject, so the row that presses keys runs with such a
        // binding in the table.
        QVERIFY(database.exec("INSERT INTO c_key_bindings (key_name,key_value,key_system,form,action) "
                              "VALUES ('Выход','ESC','27','object_form','reject')"));

        // The rows are copied while the window is up, because its grid cannot be reached once
        // select_object has returned.
        QStringList rows;
        ModalDriver<QDialog> driver("FM_SELECT_OBJECT", [&](QDialog *dialog) {
            rows = column_texts(dialog->findChild<TTouchGrid *>("dbgrd1")->model(), 1);
            play(dialog, steps);
        });
        int answerId = -1;
        QString answerName;
        QCOMPARE(select_object(answerId, answerName), chosen);
        QCOMPARE(answerId, id);
        QCOMPARE(answerName, name);
        // Стойка is missing because its location belongs to point 3. With numbers up to 8, the
        // order by text and by number is the same.
        QStringList expected{"[Веранда]-Веранда у окна"};
        for (int n = 1; n <= 8; ++n)
            expected << QString("[Зал]-Стол %1").arg(n);
        QCOMPARE(rows, expected);
    }

    void table_list_captions_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions");   // header, accept, cancel
        QTest::newRow("Russian") << 0 << QStringList{"Столик", "Выбрать", "Отмена"};
        QTest::newRow("English") << 1 << QStringList{"Table", "Select", "Cancel"};
    }

    void table_list_captions()
    {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        program_dir = qEnvironmentVariable("KUMBREX_PROGRAM_DIR");
        // QFile::copy does not overwrite, so a dictionary left from an earlier run has to go
        // first. The result is ignored because the file may not exist.
        QFile::remove(program_dir + "/dic.csv");
        QVERIFY(QFile::copy(QStringLiteral(KUMBREX_SOURCE_DIR) + "/dic.csv", program_dir + "/dic.csv"));
        // Dictionary and language are set before the form is constructed, so that its captions can
        // be translated as they are filled in.
        dictionary_loaded = load_caption_dictionary();
        default_lang = language;
        TFM_SELECT_OBJECT form;
        form.open_objects();
        // Put back before the comparison, because a failing QCOMPARE returns at once. The captions
        // are therefore read after the reset and must already be fixed in the widgets.
        dictionary_loaded = false;
        default_lang = 0;
        QCOMPARE((QStringList{form.dbgrd1->model()->headerData(1, Qt::Horizontal).toString(),
                              form.acceptButton->text(), form.cancelButton->text()}),
                 captions);
    }

    void table_buttons_data()
    {
        TestDatabase::addKinds();
    }

    // The buttons' places, the location strip and the one-location shortcut.
    void table_buttons()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        TFM_OBJECTS form;
        form.resize(670, 600);

        // The form looks at use_location when it is shown, so each change of mode is made while it
        // is hidden.
        use_location = 0;
        form.show();
        QCOMPARE(form.div_loc->height(), 0);
        // Without locations the point does not limit the list: eight tables in the hall, one on
        // the veranda and Стойка of point 3 make 10.
        QCOMPARE(form.div_objects->count(), 10);
        QCOMPARE(captions(form.div_objects).first(), QString("Веранда у окна"));
        QCOMPARE(captions(form.div_objects).last(), QString("Стол 8"));
        // Four 140-pixel buttons to a row: rows 83 pixels apart (70 + 13), columns 143 (140 + 3).
        QVERIFY(form.div_objects->viewport()->width() >= 560 && form.div_objects->viewport()->width() < 700);
        const QList<TBigButton *> buttons = tiles(form.div_objects);
        // Button 5 is the second in the second row: x is 5 + 1 * 143 = 148 and y is 13 + 1 * 83 =
        // 96.
        for (int n = 0; n < 8; ++n)
            QCOMPARE(buttons[n]->geometry(), QRect(5 + (n % 4) * 143, 13 + (n / 4) * 83, 140, 70));
        form.hide();

        use_location = 1;
        form.show();
        QCOMPARE(form.div_loc->height(), 100);
        // Only the locations of this point appear, in order of name, and with more than one of
        // them no tables are shown until a location is touched.
        QCOMPARE(captions(form.div_loc), (QStringList{"Веранда", "Зал"}));
        QCOMPARE(form.div_objects->count(), 0);
        // Tile 1 is Зал, whose eight tables replace the empty list.
        QTest::mouseClick(form.div_loc->tile(1), Qt::LeftButton);
        QCOMPARE(captions(form.div_objects).first(), QString("Стол 1"));
        QCOMPARE(form.div_objects->count(), 8);
        form.hide();

        // A point with one location shows that location's tables at once, rebuilt at every show.
        point_id = 3;
        form.show();
        QCOMPARE(captions(form.div_loc), QStringList{"Бар"});
        QCOMPARE(captions(form.div_objects), QStringList{"Стойка"});
        form.hide();
        // Added while the form is hidden, so the new table can appear only if the next show reads
        // the database again.
        QVERIFY(database.exec("INSERT INTO s_objects (id,name,servicepercent,locationid) VALUES (140,'Бар & кухня',5,12)"));
        form.show();
        // A button takes a single ampersand as the mark of a shortcut letter, so it is doubled in
        // the text to appear as one.
        QCOMPARE(captions(form.div_objects), (QStringList{"Бар && кухня", "Стойка"}));
        QCOMPARE(form.div_objects->tile(0)->font().pointSize(), 15);
        QVERIFY(form.div_objects->tile(0)->font().bold());
        use_location = 0;
    }

    void choose_table_answers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("location");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("percent");
        for (const QString &kind : TestDatabase::kinds()) {
            const QByteArray name = kind.toUtf8();
            const char *k = name.constData();
            // An empty table name stands for pressing cancel. The percent column tells the table's
            // own 0 from a missing value, which is answered as -1.
            QTest::addRow("%s table", k) << kind << 0 << "Стол 3" << true << "Стол 3" << 103 << 3;
            QTest::addRow("%s by location", k) << kind << 1 << "Веранда у окна" << true << "Веранда у окна" << 120 << 0;
            QTest::addRow("%s no percent", k) << kind << 0 << "Стойка" << true << "Стойка" << 130 << -1;
            // Unlike the employee picker, a cancelled choose_table clears the caller's values: the
            // name becomes empty, the id 0 and the percent -1.
            QTest::addRow("%s cancel", k) << kind << 0 << "" << false << "" << 0 << -1;
        }
    }

    void choose_table_answers()
    {
        QFETCH(int, location);
        QFETCH(QString, table);
        QFETCH(bool, chosen);
        QFETCH(QString, name);
        QFETCH(int, id);
        QFETCH(int, percent);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        use_location = location;

        ModalDriver<QDialog> driver("FM_OBJECTS", [&](QDialog *dialog) {
            // The driver matched the window by its object name, and this cast relies on that name
            // belonging to TFM_OBJECTS.
            auto *form = static_cast<TFM_OBJECTS *>(dialog);
            // Tile 0 is Веранда. Without this touch the table list would be empty and the search
            // below would find nothing.
            if (location == 1)
                QTest::mouseClick(form->div_loc->tile(0), Qt::LeftButton);
            // The caption's position is also the tile's index. An empty name matches no tile,
            // gives -1 and so leads to the cancel button.
            const int at = captions(form->div_objects).indexOf(table);
            if (at >= 0)
                QTest::mouseClick(form->div_objects->tile(at), Qt::LeftButton);
            else
                click(dialog, "btn_cancel");
        });
        // Starting values that no row expects, so each answer has to be written by the call, on
        // cancel too.
        QString answerName = "старое";
        int answerId = 99;
        int answerPercent = 99;
        QCOMPARE(choose_table(answerName, answerId, answerPercent), chosen);
        QCOMPARE(answerName, name);
        QCOMPARE(answerId, id);
        QCOMPARE(answerPercent, percent);
        use_location = 0;
    }

    void seam_answers_data()
    {
        TestDatabase::addKinds();
    }

    // What other work's tests get from the pickers under the seam: the chosen row's values.
    void seam_answers()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        TPromptSeam seam;
        // Answers are used up in order. Row 2 of the employees is Веселов, row 1 of the tables is
        // Стол 1, and a plain yes takes the first row, table 120.
        seam.queue(TPromptAnswer::chosen(2));
        seam.queue(TPromptAnswer::chosen(1));
        seam.queue(TPromptAnswer::yes());
        // Restricts the tables to this point. Otherwise Стойка would come right after the
        // veranda's table and take index 1 from Стол 1.
        use_location = 1;
        int id = 0;
        QString name;
        int percent = 0;
        QVERIFY(select_employee(id, name));
        QCOMPARE(id, 6);
        QCOMPARE(name, QString("Веселов"));
        QVERIFY(choose_table(name, id, percent));
        QCOMPARE(name, QString("Стол 1"));
        QCOMPARE(percent, 1);
        QVERIFY(select_object(id, name));
        QCOMPARE(id, 120);
        // The queue is empty by now, so the picker is declined, yet it still counts as the fourth
        // one shown.
        QVERIFY(!select_object(id, name));
        QCOMPARE(seam.shown.size(), 4);
        QCOMPARE(seam.shown[1].mode, QString("choose_table"));
        QCOMPARE(seam.shown[1].text.split('\n').first(), QString("Веранда у окна"));
        use_location = 0;
    }

    // Without prepare() the tables are absent and the queries fail. The error must reach the
    // caller as an exception and not look like a cancelled choice.
    void failing_query_raises()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        int id = 0;
        QString name;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, select_employee(id, name));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, select_object(id, name));
    }

    void dataset_shortcut_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("shown");
        // A single discount or note is taken without asking, while a single price type is still
        // shown. With two rows the picker appears for discounts as well.
        QTest::newRow("only discount") << "discount_name" << "Наименование скидки" << 1 << false;
        QTest::newRow("only note") << "name" << "Примечание" << 1 << false;
        QTest::newRow("only price type") << "price_type_name" << "Тип цены" << 1 << true;
        QTest::newRow("two discounts") << "discount_name" << "Наименование скидки" << 2 << true;
    }

    void dataset_shortcut()
    {
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(int, rows);
        QFETCH(bool, shown);
        QStandardItemModel model(rows, 2);
        // The header labels serve as field names, by which the picker finds its columns.
        model.setHorizontalHeaderLabels({field, "id"});
        TPromptSeam seam;
        // Rows that expect no picker leave this answer unused, and the row must then be set by the
        // shortcut itself.
        seam.queue(TPromptAnswer::chosen(rows - 1));
        // The cursor starts before the first row, so ending on row 0 shows that the call moved it.
        TDataSetCursor dataset{&model, -1};
        QVERIFY(choose_from_dataset(dataset, field, "id", title, "№"));
        QCOMPARE(dataset.row, rows - 1);
        QCOMPARE(seam.shown.size(), shown ? 1 : 0);
    }

    void dataset_columns_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("shownTitles");
        QTest::addColumn<QList<int>>("widths");   // below 1: the grid's width less the number given
        QTest::newRow("two fields") << QStringList{"client_name", "client_id", ""} << QStringList{"Клиент", "№", ""}
                                    << QStringList{"Клиент", "№"} << QList<int>{400, 360};
        // The price is passed as a field but must stay hidden, leaving one column of the grid's
        // width less 40.
        QTest::newRow("price types") << QStringList{"price_type_name", "price", ""}
                                     << QStringList{"Тип цены", "Цена", ""} << QStringList{"Тип цены"}
                                     << QList<int>{-40};
        QTest::newRow("three fields") << QStringList{"id", "client_name", "barcode"}
                                      << QStringList{"Счет №", "Клиент", "ШтрихКод"}
                                      << QStringList{"Счет №", "Клиент", "ШтрихКод"} << QList<int>{};
    }

    void dataset_columns()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, shownTitles);
        QFETCH(QList<int>, widths);
        // The model's columns are in a different order from the fields asked for, so the picker
        // has to arrange them: id is column 4 here but comes first in the three field case.
        QStandardItemModel model(3, 6);
        model.setHorizontalHeaderLabels({"barcode", "client_name", "price_type_name", "client_id", "id", "price"});
        TDataSetCursor dataset{&model, 0};
        TFM_MULTIPLE_CHOOSE_DISC_ITEM form;
        form.show_fields(dataset, fields, titles);
        form.show();

        QHeaderView *header = form.dbgrd1->horizontalHeader();
        QStringList seen;
        QList<int> seenWidths;
        // Walks the columns as they stand on the screen and maps each back to the model's index,
        // because order and visibility are checked together.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical)) {
                seen << form.dbgrd1->model()->headerData(logical, Qt::Horizontal).toString();
                seenWidths << header->sectionSize(logical);
            }
        }
        QCOMPARE(seen, shownTitles);
        const int gridWidth = form.dbgrd1->width();
        // Three fields share the grid, with 20 pixels taken from the last: a width of 600 would
        // give 200, 200 and 180.
        if (widths.isEmpty())
            widths = {gridWidth / 3, gridWidth / 3, gridWidth / 3 - 20};
        // Turns the relative numbers into pixels: with a grid 600 wide, -40 becomes 560.
        for (int &width : widths)
            if (width < 1)
                width += gridWidth;
        QCOMPARE(seenWidths, widths);
        QCOMPARE(form.dbgrd1->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }

    void dataset_picker_answers_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("row");
        QTest::newRow("accept") << QStringList{"row:2", "btn_ok"} << true << 2;
        QTest::newRow("Enter") << QStringList{"row:1", "key:Return"} << true << 1;
        // The cursor starts on row 1, so one Down reaches row 2. Here the arrow does get to the
        // grid, unlike in the employee picker.
        QTest::newRow("arrow and Enter") << QStringList{"key:Down", "key:Return"} << true << 2;
        // Touching row 2 moves only the grid's selection, and the caller's cursor must still be on
        // row 1 after the cancel.
        QTest::newRow("cancel keeps the row") << QStringList{"row:2", "btn_cancel"} << false << 1;
        QTest::newRow("Escape") << QStringList{"key:Escape"} << false << 1;
    }

    void dataset_picker_answers()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, chosen);
        QFETCH(int, row);
        QStandardItemModel model;
        model.setHorizontalHeaderLabels({"measure_name", "price"});
        for (const char *unit : {"шт", "кг", "упак"})
            model.appendRow({new QStandardItem(unit), new QStandardItem("10")});
        // Starts on the middle of three rows, so that a move and an unchanged cursor give
        // different results.
        TDataSetCursor dataset{&model, 1};
        ModalDriver<QDialog> driver("FM_MULTIPLE_CHOOSE_DISC_ITEM", [&](QDialog *dialog) { play(dialog, steps); });
        QCOMPARE(choose_from_dataset(dataset, "measure_name", "", "Ед. Изм", ""), chosen);
        QCOMPARE(dataset.row, row);
        // Field names are matched without regard to case, and a name the model does not have
        // raises an exception instead of giving an empty value.
        QCOMPARE(dataset.value("MEASURE_NAME").toString(), model.item(row, 0)->text());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dataset.value("mid"));
    }
};

// The moc include has to follow because the Q_OBJECT class is defined in this source file and not
// in a header.
KUMBREX_TEST_MAIN(TestPickers)
#include "tst_pickers.moc"
