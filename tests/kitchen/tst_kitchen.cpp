/*
 * Drives the kitchen screen and the ready-dishes screen through their real widgets and compares
 * what the grids, the prompts and the database hold afterwards. A test fills the database, writes
 * the options and registry keys, then builds the form, loads it and finds its grids and buttons by
 * object name. Questions are answered from a queue filled before the tap, and the seam keeps the
 * texts shown. The password slot, the kitchen clock and the division keys are shared between
 * tests, so init and cleanup reset them. The data-driven tests run once for each database kind,
 * with expectations that differ where the engines do.
 */
#include "KitchenFixture.h"
#include "TestEnvironment.h"

#include "backroom/KitchenScreen.h"
#include "backroom/U_FM_COOCKED.h"
#include "backroom/U_FM_COOK.h"
#include "core/base/RegistrySettings.h"
#include "core/database/ConnectionStatements.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/WindowPresentation.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

using options_map = QMap<QString, QString>;

// Writes all five options each time, "0" for those the map leaves out, so a test names just what
// differs from the plain one-step screen. The database must be open already.
void set_options(const options_map &values)
{
    for (const QString key : {"showClosedOrdersInCook", "statusInCook", "personalDivs", "colorCheck"})
        DM_BASE->set_option(key, values.value(key, "0"), DM_BASE->dbConnect());
    // With "0" the form's refresh timer stays off, so the lists change when a test makes them
    // change and not in the middle of a check.
    DM_BASE->set_option("updateListCook", values.value("updateListCook", "0"), DM_BASE->dbConnect());
}

// Null when the form has no grid of that name; the helpers below use the result unchecked.
QTableView *grid(QWidget *form, const char *name)
{
    return form->findChild<QTableView *>(name);
}

// The order captions from column 0 in the grid's own order, so a comparison checks the sorting
// too.
QStringList captions(QWidget *form)
{
    QStringList rows;
    const QAbstractItemModel *model = grid(form, "DBGridMaster")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

// Each dish row as "name|Кол|Зак|Отк".
QStringList dish_rows(QWidget *form)
{
    QStringList rows;
    const QAbstractItemModel *model = grid(form, "DBGridDetail")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        // For the soup, 2 ordered with 1 refused gives "Суп|1|2|-1": the total comes first and is
        // what is left to cook. A dish with no refusal leaves the last two cells empty, as in
        // "Обед:  (Салат,Компот)|1||".
        for (int column : {dc_item_name, dc_total, dc_quantity, dc_refuse})
            cells << model->index(row, column).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

// Puts the dish grid's cursor on the line.
bool choose_line(QWidget *form, int line_id)
{
    // Looks the line up by its id in the dc_tid column, since row numbers shift with each reload.
    // When the line isn't listed it returns false and leaves the cursor alone, so tests also use
    // it to ask whether a dish is shown.
    QTableView *view = grid(form, "DBGridDetail");
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, dc_tid).data().toInt() == line_id) {
            view->setCurrentIndex(view->model()->index(row, 0));
            return true;
        }
    return false;
}

// The stage as stored: 1 being prepared, 2 finished, 3 given out. A new dish may hold NULL or 0,
// and toInt() makes both 0, so a test that must tell them apart asks isNull().
QVariant stage_of(TestDatabase &database, int line_id)
{
    return database.scalar("SELECT coocked FROM t_order WHERE id = ?", {line_id});
}

void clear_divisions()
{
    // The key ends in the subdivision's id, or in the subdivision's and then the employee's id for
    // a personal choice. Registry values outlive a test and would narrow the next one's lists.
    for (const QString key : {"cook_division_2", "cook_division_3", "cook_division_3_5"})
        delete_registry_value(key);
}

}

// The kitchen screen's lists, stage moves, colours and exit, and the ready-dishes screen, on both engines.
class TestKitchen : public QObject
{
    Q_OBJECT

private slots:
    // Cleared before a test as well as after it, so keys left behind by an interrupted run don't
    // count.
    void init() { clear_divisions(); }
    void cleanup()
    {
        clear_divisions();
        // The slot may hold a lambda that refers to a finished test's local variables, so it must
        // not stay set. Qt Test calls cleanup after a failed test too.
        get_pwd_result_slot = nullptr;
        // Undoes the frozen clock set by fill_kitchen.
        kitchen_clock = [] { return QDateTime::currentDateTime(); };
    }

    void lists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<options_map>("options");
        QTest::addColumn<QStringList>("divisions");   // registry keys set to their subdivision's id
        QTest::addColumn<int>("stage");               // the stage button tapped, -1 none
        QTest::addColumn<QStringList>("orders");      // captions on SQLite; MySQL shows their part before ";"
        QTest::addColumn<QStringList>("dishes");      // on SQLite; MySQL breaks the combo line and writes 0.500
        for (const QString &kind : TestDatabase::kinds()) {
            const QString seven = "СЧЕТ № 7; Сотр: Нет; Стол: Нет";
            const QStringList all = {"Обед:  (Салат,Компот)|1||", "Суп|1|2|-1"};
            TestDatabase::newRow(kind, "one step, no subdivision chosen")
                << options_map{} << QStringList{} << -1 << QStringList{seven} << all;
            TestDatabase::newRow(kind, "paid orders only")
                << options_map{{"showClosedOrdersInCook", "1"}} << QStringList{} << -1
                << QStringList{"СЧЕТ № 8; Сотр: Иванова; Стол: Нет"} << QStringList{"Чай|1||"};
            // The soup goes to kitchen 2 and drops out; the combo goes to kitchen 3 and stays.
            TestDatabase::newRow(kind, "subdivision 3 chosen")
                << options_map{} << QStringList{"cook_division_3"} << -1 << QStringList{seven}
                << QStringList{"Обед:  (Салат,Компот)|1||"};
            TestDatabase::newRow(kind, "personal choice ignores the shared key")
                << options_map{{"personalDivs", "1"}} << QStringList{"cook_division_3"} << -1 << QStringList{seven}
                << all;
            TestDatabase::newRow(kind, "personal choice of employee 5")
                << options_map{{"personalDivs", "1"}} << QStringList{"cook_division_3_5"} << -1
                << QStringList{seven} << QStringList{"Обед:  (Салат,Компот)|1||"};
            TestDatabase::newRow(kind, "stage view opens on the new dishes")
                << options_map{{"statusInCook", "1"}} << QStringList{} << -1 << QStringList{seven} << all;
            // Button 1 picks the haircut, the one line filled with stage 1; its order 7 stays
            // listed through it.
            TestDatabase::newRow(kind, "stage view, being prepared")
                << options_map{{"statusInCook", "1"}} << QStringList{} << 1 << QStringList{seven}
                << QStringList{"Стрижка|0.5||"};
            // No line of the shift has reached stage 3, so the order disappears together with its
            // dishes.
            TestDatabase::newRow(kind, "stage view, given out: none")
                << options_map{{"statusInCook", "1"}} << QStringList{} << 3 << QStringList{} << QStringList{};
        }
    }
    void lists()
    {
        KITCHEN_FIXTURE_OPEN();
        // The alias is needed here: the comma inside QMap<QString, QString> would split the
        // macro's argument in two.
        QFETCH(options_map, options);
        QFETCH(QStringList, divisions);
        QFETCH(int, stage);
        QFETCH(QStringList, orders);
        QFETCH(QStringList, dishes);
        // Options and division keys come before the form, because in the rows that tap no stage
        // button nothing reloads the lists after init_form_cook().
        set_options(options);
        // Section 2 is the subdivision's id in both forms of the key: "cook_division_3" and
        // "cook_division_3_5" both give "3".
        for (const QString &key : divisions)
            set_registry_value(key, key.section('_', 2, 2));
        TFM_COOK form;
        form.init_form_cook();
        if (stage >= 0) {
            // The index is the stage number, so the order of the names matters.
            const char *const names[] = {"btn_new_orders", "btn_in_process", "btn_ready", "btn_given"};
            form.findChild<QPushButton *>(names[stage])->click();
        }
        // The expectations are written for SQLite and reshaped here: the caption becomes "СЧЕТ №
        // 7", and "Стрижка|0.5||" becomes "Стрижка|0.500||".
        if (database.kind() == "mysql") {
            for (QString &caption : orders)
                caption = caption.section(';', 0, 0);
            for (QString &row : dishes)
                row.replace(":  (", ": \n (").replace("0.5|", "0.500|");
        }
        QCOMPARE(captions(&form), orders);
        QCOMPARE(dish_rows(&form), dishes);
        // The form is never shown here, so isVisible() would be false for any button; isHidden()
        // tells whether this one was hidden on purpose.
        QCOMPARE(!form.findChild<QPushButton *>("btn_new_orders")->isHidden(), options.contains("statusInCook"));
    }

    void elapsed_time_data() { TestDatabase::addKinds(); }
    // The line is dated 3900 seconds back, which is 1 hour and 5 minutes, and the minutes get no
    // leading zero. The frozen clock doesn't reach the MySQL server, so there the result holds
    // while the test gets here within a minute of the filling.
    void elapsed_time()
    {
        KITCHEN_FIXTURE_OPEN();
        set_options({});
        TFM_COOK form;
        form.init_form_cook();
        QVERIFY(choose_line(&form, 11));
        const QModelIndex row = grid(&form, "DBGridDetail")->currentIndex();
        // SQLite reckons from the workstation's clock as hours:minutes; MySQL in whole minutes on the server.
        QCOMPARE(row.siblingAtColumn(dc_item_dt).data().toString(), database.kind() == "sqlite" ? "1:5" : "65");
        QCOMPARE(row.siblingAtColumn(dc_cook_time).data().toString(), QString("10"));
    }

    void unset_refresh_option_is_written_on()
    {
        KITCHEN_FIXTURE_SQLITE();
        // An empty value and the unknown "2" both end up stored as "1" with the timer running.
        // Each round builds a new form, as the option is looked at while the form is set up.
        for (const QString value : {"", "2"}) {
            DM_BASE->set_option("updateListCook", value, DM_BASE->dbConnect());
            TFM_COOK form;
            form.init_form_cook();
            // The default passed is empty, so "1" can come from nowhere but the stored option.
            QCOMPARE(DM_BASE->get_option("updateListCook", "", DM_BASE->dbConnect()), QString("1"));
            QVERIFY(form.findChild<QTimer *>("TimerUpdate")->isActive());
        }
        // An explicit "0" is a real choice and keeps the timer off.
        DM_BASE->set_option("updateListCook", "0", DM_BASE->dbConnect());
        TFM_COOK form;
        form.init_form_cook();
        QVERIFY(!form.findChild<QTimer *>("TimerUpdate")->isActive());
    }

    void double_tap_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stageView");
        QTest::addColumn<int>("stageButton");   // -1 none
        QTest::addColumn<int>("line");
        QTest::addColumn<QVariant>("before");   // the line's stage set first; invalid: as filled
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("after");
        QTest::addColumn<QStringList>("messages");   // shown after the question
        for (const QString &kind : TestDatabase::kinds()) {
            // The one-step mode jumps from new straight to stage 3, while the stage view below
            // moves a dish by one stage at a time.
            TestDatabase::newRow(kind, "one step cooks the dish")
                << false << -1 << 11 << QVariant() << true << "Приготовить \"Суп\"?" << 3 << QStringList{};
            // The expected 0 is the untouched NULL read through toInt().
            TestDatabase::newRow(kind, "unanswered question changes nothing")
                << false << -1 << 11 << QVariant() << false << "Приготовить \"Суп\"?" << 0 << QStringList{};
            TestDatabase::newRow(kind, "a new dish goes to being prepared")
                << true << 0 << 11 << QVariant() << true << "Переместить \"Суп\" в следующую стадию?" << 1
                << QStringList{};
            TestDatabase::newRow(kind, "being prepared goes to finished")
                << true << 1 << 17 << QVariant() << true << "Переместить \"Стрижка\" в следующую стадию?" << 2
                << QStringList{};
            // No filled line is at stage 3, so the soup is put there first. It is still asked
            // about, then stays at 3 with a message instead of going to 4.
            TestDatabase::newRow(kind, "the last stage stays")
                << true << 3 << 11 << QVariant(3) << true << "Переместить \"Суп\" в следующую стадию?" << 3
                << QStringList{"Товар \"Суп\" находится в последней стадии!"};
        }
    }
    void double_tap()
    {
        KITCHEN_FIXTURE_OPEN();
        QFETCH(bool, stageView);
        QFETCH(int, stageButton);
        QFETCH(int, line);
        QFETCH(QVariant, before);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(int, after);
        QFETCH(QStringList, messages);
        set_options(stageView ? options_map{{"statusInCook", "1"}} : options_map{});
        // Done before the form loads, so the line is already under the stage button tapped below.
        if (before.isValid())
            QVERIFY(database.exec("UPDATE t_order SET coocked = ? WHERE id = ?", {before, line}));
        TFM_COOK form;
        form.init_form_cook();
        if (stageButton >= 0) {
            const char *const names[] = {"btn_new_orders", "btn_in_process", "btn_ready", "btn_given"};
            form.findChild<QPushButton *>(names[stageButton])->click();
        }
        QVERIFY(choose_line(&form, line));
        // Drops whatever loading the form may have shown, so that entry 0 is the question.
        seam.shown.clear();
        // Queued before the tap, because the question is asked and answered inside
        // DBGridDetailDblClick().
        seam.queue(answer ? TPromptAnswer::yes() : TPromptAnswer::no());
        form.DBGridDetailDblClick();
        QVERIFY(!seam.shown.isEmpty());
        QCOMPARE(seam.shown[0].text, question);
        QCOMPARE(seam.shown[0].mode, QString("dlg"));
        QStringList shown;
        // Starts at 1 to skip the question; the rest are the messages that followed it.
        for (qsizetype i = 1; i < seam.shown.size(); ++i)
            shown << seam.shown[i].text;
        QCOMPARE(shown, messages);
        QCOMPARE(stage_of(database, line).toInt(), after);
        // A dish moved on leaves the stage shown at once.
        QCOMPARE(choose_line(&form, line), !answer || !messages.isEmpty());
    }

    void cooked_order_leaves_data() { TestDatabase::addKinds(); }
    void cooked_order_leaves()
    {
        KITCHEN_FIXTURE_OPEN();
        set_options({{"showClosedOrdersInCook", "1"}});
        TFM_COOK form;
        form.init_form_cook();
        QVERIFY(choose_line(&form, 21));
        seam.queue(TPromptAnswer::yes());
        form.DBGridDetailDblClick();
        QCOMPARE(stage_of(database, 21).toInt(), 3);
        QCOMPARE(captions(&form), QStringList{});
    }

    void stale_tap_never_lowers_data() { TestDatabase::addKinds(); }
    // The form still takes the soup for new and would move it to stage 1, but the database already
    // says 3. The higher stage has to survive the late tap.
    void stale_tap_never_lowers()
    {
        KITCHEN_FIXTURE_OPEN();
        set_options({{"statusInCook", "1"}});
        TFM_COOK form;
        form.init_form_cook();
        QVERIFY(choose_line(&form, 11));
        // Another kitchen gives the dish out while this one still lists it as new.
        {
            // A second connection plays the other kitchen, so the form gets no notice of the
            // change.
            QSqlError error;
            QSqlDatabase other = DM_BASE->dbConnect2().open("kitchen_other", &error);
            QVERIFY2(other.isOpen(), qPrintable(error.text()));
            // One affected row proves the stage really was raised; otherwise the last check would
            // be testing nothing.
            QCOMPARE(run_query(other, "UPDATE t_order SET coocked = 3 WHERE id = 11").numRowsAffected(), 1);
            TDM_BASE::remove_connection(other);
        }
        seam.queue(TPromptAnswer::yes());
        form.DBGridDetailDblClick();
        QCOMPARE(stage_of(database, 11).toInt(), 3);
    }

    // A stage write the database refuses: its message with the error after the question, the stage as it was and
    // the list refreshed all the same.
    void failed_stage_write_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stageView");
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "one step") << false << "Ошибка при запросе на готовку блюда... \n";
            TestDatabase::newRow(kind, "stage view")
                << true << "Ошибка при запросе на перенос блюда в следующаю стадию... \n";
        }
    }
    void failed_stage_write()
    {
        KITCHEN_FIXTURE_OPEN();
        QFETCH(bool, stageView);
        QFETCH(QString, message);
        set_options(stageView ? options_map{{"statusInCook", "1"}} : options_map{});
        // The trigger fires on updates and not on inserts, so the new dish below can still be
        // added. SQLite can bind it to the coocked column, while the MySQL one refuses any update
        // of the table.
        QVERIFY2(database.exec(database.kind() == "sqlite"
                                   ? "CREATE TRIGGER stage_locked BEFORE UPDATE OF coocked ON t_order "
                                     "BEGIN SELECT RAISE(ABORT, 'stage locked'); END"
                                   : "CREATE TRIGGER stage_locked BEFORE UPDATE ON t_order FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stage locked'"),
                 qPrintable(database.lastError()));
        TFM_COOK form;
        form.init_form_cook();
        QVERIFY(choose_line(&form, 11));
        // A dish ordered meanwhile shows once the list is refreshed.
        QVERIFY(database.exec("INSERT INTO t_order (id,orderid,parentid,itemid,printerid,quantity,dt) "
                              "VALUES (18,1,0,503,2,1,?)",
                              {sql_datetime_dash(QDateTime::currentDateTime())}));
        QVERIFY(!choose_line(&form, 18));
        QVERIFY(choose_line(&form, 11));
        seam.shown.clear();
        seam.queue(TPromptAnswer::yes());
        form.DBGridDetailDblClick();
        // Exactly the question and then the error.
        QCOMPARE(seam.shown.size(), 2);
        QVERIFY2(seam.shown[1].text.startsWith(message) && seam.shown[1].text.contains("stage locked"),
                 qPrintable(seam.shown[1].text));
        // Still NULL as filled, not merely 0.
        QVERIFY(stage_of(database, 11).isNull());
        // The refresh ran although the write failed.
        QVERIFY(choose_line(&form, 18));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("shownStage");   // the stage the delegate is told, -1 the one-step mode
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("background");   // empty: the grid's own drawing
        QTest::addColumn<QString>("text");
        // Taken from the running application's palette, as the tooltip colour depends on the
        // platform's theme.
        const QString tooltip = QApplication::palette().color(QPalette::ToolTipBase).name();
        for (const QString &kind : TestDatabase::kinds()) {
            const bool sqlite = kind == "sqlite";
            // SQLite knows no remaining time (0): a dish with a norm gets the tooltip colour; MySQL: 10 min norm,
            // 65 min gone, red.
            TestDatabase::newRow(kind, "norm") << -1 << 11 << int(dc_item_name)
                                               << (sqlite ? tooltip : "#ff0000")
                                               << (sqlite ? "#808080" : "#ffffff");
            // The refused column is white on black on both engines, whatever the dish's remaining
            // time.
            TestDatabase::newRow(kind, "refused column") << -1 << 11 << int(dc_refuse) << "#000000" << "#ffffff";
            // No norm: grey on SQLite; MySQL cannot reckon a remaining time and leaves the cell alone.
            TestDatabase::newRow(kind, "no norm") << -1 << 13 << int(dc_item_name)
                                                  << (sqlite ? "#e4e4e4" : "") << (sqlite ? "#000000" : "");
            TestDatabase::newRow(kind, "finished stage") << 2 << 11 << int(dc_item_name) << "#e4e4e4" << "#000000";
            TestDatabase::newRow(kind, "refused column at finished") << 2 << 11 << int(dc_refuse) << "#000000"
                                                                     << "#ffffff";
        }
    }
    void colours()
    {
        KITCHEN_FIXTURE_OPEN();
        QFETCH(int, shownStage);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, background);
        QFETCH(QString, text);
        set_options({{"colorCheck", "1"}});
        TFM_COOK form;
        form.init_form_cook();
        QVERIFY(choose_line(&form, line));
        QTableView *view = grid(&form, "DBGridDetail");
        auto *delegate = static_cast<TKitchenDishDelegate *>(view->itemDelegate());
        if (shownStage >= 0)
            delegate->set_state(true, true, shownStage);
        // No value means the delegate leaves the cell to the grid; it is compared as an empty
        // name.
        const std::optional<TKitchenCellColours> cell = delegate->colours(view->currentIndex().siblingAtColumn(column));
        QCOMPARE(cell ? cell->background.name() : QString(), background);
        QCOMPARE(cell ? cell->text.name() : QString(), text);
    }

    void leaving()
    {
        KITCHEN_FIXTURE_SQLITE();
        set_options({});
        QStringList asked;
        bool right = false;
        // Records each request and answers with the current value of right, so the test can switch
        // from refusal to consent midway.
        get_pwd_result_slot = [&](const QString &type, const QString &title) {
            asked << type + " " + title;
            return right;
        };
        TFM_COOK form;
        form.show();
        auto *exit = form.findChild<QPushButton *>("btn_close");
        exit->click();
        // A refused password keeps the window open, for the exit button here and for the window
        // manager's close below.
        QVERIFY(form.isVisible());
        QCOMPARE(seam.shown.last().text, QString("Не верный пароль!"));
        form.close();   // the window manager's close, Alt+F4
        QVERIFY(form.isVisible());
        right = true;
        form.close();
        QVERIFY(!form.isVisible());
        // Three requests so far: the refused click, the refused close and the granted close, all
        // with the same type and title.
        QCOMPARE(asked, QStringList(3, "pwdexit \"Выход\""));
        form.show();
        exit->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(mr_close));
        form.show();
        form.close();   // the password was given: no second question
        QCOMPARE(asked.size(), 4);
    }

    void ready_dishes_data() { TestDatabase::addKinds(); }
    void ready_dishes()
    {
        KITCHEN_FIXTURE_OPEN();
        set_options({});
        int asked = 0;
        // Counts the call and then refuses, so if this screen asked for a password it could not be
        // left.
        get_pwd_result_slot = [&](const QString &, const QString &) { return ++asked, false; };
        show_coocked_form();
        TFM_COOCKED *first = FM_COOCKED;
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QString("Готовые блюда"));
        // Every activation loads the lists half a second later.
        auto *load = first->findChild<QTimer *>("Timer1");
        // Stopped first, so that finding it active afterwards proves the activation event started
        // it and not the showing of the form.
        load->stop();
        // Sent by hand, so the test doesn't depend on the window system giving the form the focus.
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(first, &activation);
        QVERIFY(load->isActive());
        QCOMPARE(load->interval(), 500);
        // Runs the event loop until the timer has fired and order 7 is listed; a plain comparison
        // would come before the load.
        QTRY_COMPARE(captions(first).size(), 1);
        QCOMPARE(dish_rows(first).size(), 2);
        QVERIFY(choose_line(first, 11));
        // The same tap that moves a dish on the kitchen screen asks nothing here and leaves the
        // stage NULL: this list is for viewing.
        emit grid(first, "DBGridDetail")->doubleClicked(grid(first, "DBGridDetail")->currentIndex());
        QCOMPARE(seam.shown.size(), 0);
        QVERIFY(stage_of(database, 11).isNull());
        first->findChild<QPushButton *>("btn_closse")->click();
        QVERIFY(!first->isVisible());
        QCOMPARE(asked, 0);
        show_coocked_form();
        // Closing hides the form without destroying it, and the next call shows the same object
        // again.
        QCOMPARE(FM_COOCKED, first);
        QVERIFY(first->isVisible());
        delete FM_COOCKED;
        // The global must not keep pointing at the deleted form.
        FM_COOCKED = nullptr;
    }
};

KUMBREX_TEST_MAIN(TestKitchen)
#include "tst_kitchen.moc"
