// The order screen's saving and deferred orders offscreen, on both kinds of database: save_order_of_btn over new and
// saved orders, its failures, the print button, and the tabs with their deferred orders.
#include "MainWindowParts.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

const QStringList screen_tables = {"t_employee_front_rights", "chat", "s_prices_types", "t_menu_items",
                                   "d_stop_list", "s_shtrih", "c_key_bindings", "z_strange_actions"};

// Needs the whole text to be equal, so punctuation and spaces in the expected message count.
bool shown(const TPromptSeam &seam, const QString &text)
{
    for (const TPromptShown &prompt : seam.shown)
        if (prompt.text == text)
            return true;
    return false;
}

// A trigger that refuses to mark an order printed, in the kind's dialect.
QString refuse_printed_mark(const QString &kind)
{
    // The SQLite trigger can name the column and carry the condition in WHEN, and RAISE(ABORT)
    // undoes the update. MySQL has neither clause for triggers, so the condition moves into the
    // body and SIGNAL raises the error. In both, updates that leave printed at another value pass.
    if (kind == "sqlite")
        return "CREATE TRIGGER no_print BEFORE UPDATE OF printed ON d_order WHEN NEW.printed=1 "
               "BEGIN SELECT RAISE(ABORT,'печать запрещена'); END";
    return "CREATE TRIGGER no_print BEFORE UPDATE ON d_order FOR EACH ROW BEGIN IF NEW.printed=1 THEN "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='печать запрещена'; END IF; END";
}

QTabWidget *tab_control(QWidget *form)
{
    return main_part<QTabWidget>("div_tab", form);
}

// Gives the tabs from left to right, the "+" tab included, so one comparison covers their number,
// order and wording.
QStringList captions(QWidget *form)
{
    QStringList texts;
    for (int i = 0; i < tab_control(form)->count(); ++i)
        texts << tab_control(form)->tabText(i);
    return texts;
}

}

// The tests call the saving code directly or through the screen's buttons and tabs, and compare
// the rows in the database with the state of the form afterwards. Both print slots share one
// recorder, so prints shows which printouts were asked for and in what order, and prints_throw
// turns them into failures.
class TestSalesSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestModules> modules;
    QStringList prints;
    bool prints_throw = false;

    // The caller chooses the interface: 3 for the saving tests and 4 for the tabs. It is set
    // before the form is built.
    static bool prepare_point(TestDatabase &database, OrderFixture &fixture, int interface)
    {
        if (!database.applySchema(screen_tables) || !fixture.open_shift())
            return false;
        current_interface = interface;
        return database.exec("INSERT INTO t_employee_front_rights (id,empid,can_delete_row) VALUES (1,?,1)",
                             {OrderFixture::employee});
    }

    // The form's order: two lines, totals calculated, both changed marks set.
    static void put_order(TFM_SALES &form)
    {
        form.order_table = {OrderFixture::line(500, 1.5, 120, "Суп"), OrderFixture::line(501, 2, 40, "Чай")};
        recalc_order(form.order_header, form.order_table, false);
        // With these marks set the screen treats the header and lines as changed and writes them;
        // save() clears them again to get an unchanged order.
        form.was_modyfied_h = true;
        form.was_modyfied_t = true;
    }

private slots:
    void initTestCase()
    {
        modules = std::make_unique<TestModules>();
        register_work_base_slots();
        // Notes the printout first and throws afterwards, so a failed print is still listed. Both
        // slots hold their own copy of the lambda, but it reaches prints and prints_throw through
        // this object, so a value set later in a test takes effect.
        const auto record = [this](const QString &what) {
            prints << what;
            if (prints_throw)
                throw std::runtime_error("принтер не отвечает");
        };
        print_sub_ord_slot = [record](int id, const QSqlDatabase &, const QString &type_) {
            record("sub " + type_ + " " + QString::number(id));
            return true;
        };
        print_order_slot = [record](int id, const QSqlDatabase &, bool) {
            record("bill " + QString::number(id));
            return true;
        };
    }

    void cleanupTestCase()
    {
        // The lambdas point into this object, so the global slots are emptied before it is
        // destroyed.
        print_sub_ord_slot = nullptr;
        print_order_slot = nullptr;
        modules.reset();
    }

    // The print settings and few_orders are globals that tests switch on, so they go back to 0
    // here, even when a test stopped halfway.
    void cleanup()
    {
        prints.clear();
        prints_throw = false;
        printsubord = 0;
        printorder = 0;
        few_orders = 0;
    }

    // What a save writes and answers: new and saved orders, either flag, changed or not, and each way it can fail
    // (the store, the printed mark, the sum check), which commits nothing and keeps the header's id.
    void save_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stored");      // saved once before the screen changes it
        QTest::addColumn<int>("print");
        QTest::addColumn<QString>("change");   // "none", "lines", "header"
        QTest::addColumn<QString>("fault");    // "none", "store", "mark", "sum", "prints"
        QTest::addColumn<bool>("result");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "new order") << false << 0 << "lines" << "none" << true;
            TestDatabase::newRow(kind, "new order unchanged") << false << 0 << "none" << "none" << true;
            TestDatabase::newRow(kind, "new order printed") << false << 1 << "lines" << "none" << true;
            TestDatabase::newRow(kind, "saved order, a line added") << true << 0 << "lines" << "none" << true;
            TestDatabase::newRow(kind, "saved order, header changed") << true << 0 << "header" << "none" << true;
            TestDatabase::newRow(kind, "saved order unchanged") << true << 0 << "none" << "none" << true;
            TestDatabase::newRow(kind, "saved order printed unchanged") << true << 1 << "none" << "none" << true;
            // The result is true although both printouts fail: the order is already committed by
            // then, and the cashier only gets messages.
            TestDatabase::newRow(kind, "prints fail after the commit") << false << 1 << "lines" << "prints" << true;
            TestDatabase::newRow(kind, "new order refused by the store") << false << 0 << "lines" << "store" << false;
            TestDatabase::newRow(kind, "paid order refused by the store") << true << 0 << "header" << "store"
                                                                           << false;
            TestDatabase::newRow(kind, "printed mark refused") << true << 1 << "lines" << "mark" << false;
            TestDatabase::newRow(kind, "new order, sums differ") << false << 1 << "lines" << "sum" << false;
            TestDatabase::newRow(kind, "saved order, sums differ") << true << 1 << "header" << "sum" << false;
        }
    }
    void save()
    {
        QFETCH(bool, stored);
        QFETCH(int, print);
        QFETCH(QString, change);
        QFETCH(QString, fault);
        QFETCH(bool, result);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 3));
        // Both printouts are switched on for the whole table, so whether a bill is printed depends
        // on the print argument alone.
        printsubord = 1;
        printorder = 1;
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        put_order(form);
        // Brings the form to the state of an order loaded from the database: the rows exist, the
        // lines are flagged as old and nothing is marked as changed. Without that the next save
        // would not be a test of a saved order.
        if (stored) {
            QVERIFY2(fixture.save(form.order_header, form.order_table), qPrintable(fixture.error()));
            TFM_SALES::set_old_flag(form.order_table);
            form.was_modyfied_h = false;
            form.was_modyfied_t = false;
        }
        // A new order with "lines" needs no branch, because put_order has already left its lines
        // and marks as changed.
        if (change == "none") {
            form.was_modyfied_h = false;
            form.was_modyfied_t = false;
        } else if (change == "header") {
            form.order_header.guest_count = 4;
            form.was_modyfied_h = true;
        } else if (stored) {
            // Adds a third line of 30, which takes the total from 260 to 290.
            form.order_table.append(OrderFixture::line(503, 1, 30, "Хлеб"));
            recalc_order(form.order_header, form.order_table, false);
            form.was_modyfied_t = true;
        }
        // Closes the order only in the database, as if it had been paid elsewhere; the header on
        // the screen still looks open, so the refusal has to come from the store.
        if (fault == "store" && stored)
            QVERIFY(database.exec("UPDATE d_order SET closed=1"));
        if (fault == "store" && !stored)
            current_emp_id = 0;
        // Created after the order was stored, so it meets only the save under test.
        if (fault == "mark")
            QVERIFY2(database.exec(refuse_printed_mark(database.kind())), qPrintable(database.lastError()));
        // Changed after the totals were calculated, so the header no longer agrees with its lines:
        // a new order has 310 against lines worth 260.
        if (fault == "sum")
            form.order_header.total_sum += 50;
        prints_throw = fault == "prints";
        // Taken just before the call, since a stored row starts with one order and its lines and a
        // new one with none; a failed save has to leave exactly these values.
        const int id_before = form.order_header.id;
        const int orders_before = fixture.count("d_order");
        const int lines_before = fixture.count("t_order");

        QCOMPARE(form.save_order_of_btn(print), result);

        // Printing an unchanged saved order still writes, because the printed mark has to reach
        // the database.
        const bool writes = change != "none" || print == 1;
        if (!result) {
            QCOMPARE(form.order_header.id, id_before);
            QCOMPARE(fixture.count("d_order"), orders_before);
            QCOMPARE(fixture.count("t_order"), lines_before);
            // Finds traces of a half-done save: the mark or the new guest count would remain if
            // the changes were not rolled back together.
            QCOMPARE(fixture.count("d_order", "printed=1 OR guestcount=4"), 0);
            QCOMPARE(form.order_header.printed, 0);
            // After a failed save the last line still counts as new, so a later attempt will write
            // it again. With a header change the lines were already stored, hence the second
            // condition.
            QVERIFY(form.order_table.last().status == 0 || change != "lines");
            // Printing comes after the commit, so a save that failed has sent nothing to a
            // printer.
            QVERIFY(prints.isEmpty());
            return;
        }
        if (!writes) {
            QCOMPARE(form.order_header.id, id_before);
            QCOMPARE(fixture.count("d_order"), orders_before);
            QVERIFY(prints.isEmpty());
            return;
        }
        const int id = form.order_header.id;
        QVERIFY(id > 0);
        QCOMPARE(fixture.count("d_order"), 1);
        // Compares with the form's own lines, 2 or 3 of them, so a line stored twice or lost is
        // noticed.
        QCOMPARE(fixture.count("t_order", "orderid=?", {id}), int(form.order_table.size()));
        QCOMPARE(fixture.count("d_order", "printed=1"), print);
        QCOMPARE(form.order_header.printed, print);
        QCOMPARE(database.scalar("SELECT totalsum FROM d_order WHERE id=?", {id}).toDouble(),
                 form.order_header.total_sum);
        if (change == "header")
            QCOMPARE(fixture.count("d_order", "guestcount=4"), 1);
        // Status 1 marks a line as stored; were one left at 0, the next save would take it for
        // new.
        for (const order_table_struct &line : form.order_table)
            QCOMPARE(line.status, 1);
        const QString number = QString::number(id);
        // The sub-order is printed on a plain save too, and the bill joins it only when print is
        // 1, always second. The doubled "sub" is the recorder's prefix followed by the type passed
        // in.
        QCOMPARE(prints, print == 1 ? QStringList({"sub sub " + number, "bill " + number})
                                    : QStringList({"sub sub " + number}));
        // Both messages are expected in the "prints" row, so a failure of the first printout must
        // not keep the second from being tried.
        QCOMPARE(shown(seam, "Счет был сохранен, но произошла ошибка при печати подзаказника!"), fault == "prints");
        QCOMPARE(shown(seam, "Счет был сохранен, но произошла ошибка при печати счета!"), fault == "prints");
        if (fault == "mark")
            QVERIFY(shown(seam, "Ошибка сохранения счета при печати! "));
    }

    // A line of an item missing from the menu is saved only after its question is answered "Да".
    void missing_item_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("confirmed");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "confirmed") << true;
            TestDatabase::newRow(kind, "refused") << false;
        }
    }
    void missing_item()
    {
        QFETCH(bool, confirmed);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 3));
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        put_order(form);
        // The changed line has index 1, which the question names as row 2.
        form.order_table[1].item_id = 0;
        form.order_table[1].pos_id = 1;
        // Queued ahead, as the question is answered inside save_order_of_btn; "no" makes the save
        // return false and leaves no row with itemid 0.
        seam.queue(confirmed ? TPromptAnswer::yes() : TPromptAnswer::no());
        QCOMPARE(form.save_order_of_btn(0), confirmed);
        QCOMPARE(seam.shown.first().text, QString("НЕСУЩЕСТВУЮЩАЯ НОМЕНКЛАТУРНАЯ ПОЗИЦИЯ. НОМЕР СТРОКИ 2. ПРОДОЛЖИТЬ?"));
        QCOMPARE(seam.shown.first().mode, QString("dlg"));
        QCOMPARE(fixture.count("t_order", "itemid=0"), confirmed ? 1 : 0);
    }

    // "Печать счета" saves the order, marks it printed and closes the screen; an empty order is refused.
    void print_button_data() { TestDatabase::addKinds(); }
    void print_button()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 3));
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        form.show();
        // The first click meets an empty order and has to leave the screen open, so the same form
        // can take lines and be printed by the second click.
        main_part<QPushButton>("btn_print", &form)->click();
        QVERIFY(shown(seam, "Счет пуст!"));
        QVERIFY(main_part<QWidget>("div_order_header", &form)->isVisible());
        put_order(form);
        main_part<QPushButton>("btn_print", &form)->click();
        QCOMPARE(form.result(), 13);
        QCOMPARE(form.Tag, 1);
        QCOMPARE(fixture.count("d_order", "printed=1 AND id=?", {form.order_header.id}), 1);
    }

    // Orders wait on tabs as deferred orders and come back at the next opening; an edited restored line survives
    // leaving its tab, and a deleted line takes its stored rows along; closing the last deferred order's tab
    // deletes it after the question.
    void tabs_data() { TestDatabase::addKinds(); }
    void tabs()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 4));
        // Has to be set before the screen is built, which then shows its tabs.
        few_orders = 1;
        const QString deferred = "Отложенный счет №1 Иванова";
        {
            // The block destroys this form before the next one opens, so what the second form
            // shows can only have come from the database.
            TFM_SALES form;
            QVERIFY(form.init_form(true, false));
            form.show_btns();
            form.show();
            QTabWidget *div_tab = tab_control(&form);
            QVERIFY(div_tab->isVisible());
            QCOMPARE(captions(&form), QStringList({"Новый счет", "   +"}));
            QCOMPARE(div_tab->property("Tag").toInt(), 1);

            // "+" on an empty new order stores nothing and returns to it.
            div_tab->setCurrentIndex(1);
            // The jump back happens inside setCurrentIndex, so the index is 0 again by the time
            // the call returns.
            QCOMPARE(div_tab->currentIndex(), 0);
            QCOMPARE(fixture.count("d_order_temp"), 0);

            // Leaving an order with lines defers it; "+" opens a new order tab.
            put_order(form);
            // Index 1 is the "+" tab before this call and the new order's tab after it, as the new
            // tab is put in front of "+".
            div_tab->setCurrentIndex(1);
            QCOMPARE(captions(&form), QStringList({deferred, "Новый счет", "   +"}));
            QCOMPARE(div_tab->currentIndex(), 1);
            QVERIFY(form.order_table.isEmpty());
            QCOMPARE(form.order_header.id, 0);
            QCOMPARE(fixture.count("d_order_temp"), 1);
            QCOMPARE(fixture.count("t_order_temp"), 2);
            // A deferred order lives only in the two temporary tables; d_order gets a row when the
            // order is really saved.
            QCOMPARE(fixture.count("d_order"), 0);

            // Back to the deferred order, from an empty new one that stores nothing.
            div_tab->setCurrentIndex(0);
            QCOMPARE(fixture.count("d_order_temp"), 1);
            QCOMPARE(form.order_table.size(), 2);
            QCOMPARE(form.deferred_tab_id(), form.order_header.id);
            QVERIFY(main_part<QLabel>("lbl_order_inf", &form)->text().startsWith("Счет № 1"));

            // An edited restored line is kept through leaving and re-entering its tab.
            form.order_table[0].count = 3;
            // The total becomes 3 x 120 + 2 x 40 = 440, the value looked for in the temporary row,
            // after the return to the tab and again after reopening.
            recalc_order(form.order_header, form.order_table, false);
            form.was_modyfied_t = true;
            div_tab->setCurrentIndex(1);
            // Still two rows: the edited line replaced its stored version and was not added beside
            // it.
            QCOMPARE(fixture.count("t_order_temp"), 2);
            QCOMPARE(database.scalar("SELECT totalsum FROM d_order_temp").toDouble(), 440.0);
            div_tab->setCurrentIndex(0);
            QCOMPARE(form.order_table.size(), 2);
            QCOMPARE(form.order_table[0].count, 3.0);
            QCOMPARE(form.order_header.total_sum, 440.0);
        }
        TFM_SALES reopened;
        QVERIFY(reopened.init_form(true, false));
        reopened.show_btns();
        reopened.show();
        // With a deferred order waiting, the screen opens on it and offers no empty new order
        // beside it.
        QCOMPARE(captions(&reopened), QStringList({deferred, "   +"}));
        QCOMPARE(reopened.order_table.size(), 2);
        QCOMPARE(reopened.order_header.total_sum, 440.0);

        // A line deleted from the restored order takes its stored rows with it.
        reopened.Delete_item_row(reopened.order_header.id, 501);
        QCOMPARE(fixture.count("t_order_temp", "itemid=501"), 0);
        QCOMPARE(fixture.count("t_order_temp", "itemid=500"), 1);

        // "No" has to keep both the screen and the stored order; only the second attempt, answered
        // "yes", may delete them.
        seam.queue(TPromptAnswer::no());
        reopened.btn_exitClick();
        QVERIFY(reopened.isVisible());
        QCOMPARE(fixture.count("d_order_temp"), 1);
        seam.queue(TPromptAnswer::yes());
        reopened.btn_exitClick();
        QVERIFY(shown(seam, "Вы действительно хотите закрыть отложенный счет? Данные будут потеряны!"));
        // Closing this way ends with 8, which tells it apart from the 13 that follows a printed
        // order.
        QCOMPARE(reopened.result(), 8);
        QCOMPARE(fixture.count("d_order_temp"), 0);
        QCOMPARE(fixture.count("t_order_temp"), 0);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
KUMBREX_TEST_MAIN(TestSalesSave)
#include "tst_sales_save.moc"
