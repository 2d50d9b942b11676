/*
 * Drives the order menu and the forms that split an order and move its dishes, then compares the
 * prompts shown and the rows stored. Apart from the button visibility test, the tests repeat for
 * the database kinds and start from ORDER_FIXTURE_OPEN(), an open shift and orders made by
 * saved_order(). Prompt answers are queued before the click that asks for them, in the order of
 * the questions. Several steps update d_order directly while a form is already open, to prove that
 * the form reads the order again before it acts.
 */
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_FM_DIV_ORDER.h"
#include "orders/U_FM_MORE_OPTIONS.h"
#include "orders/U_FM_MOVE_ITEMS.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

namespace {

// The order of names matters: menu_buttons() collects visible buttons in this order and compares
// whole lists, so the expected lists have to follow it too.
const QStringList buttons = {"btn_unlock_order", "btn_return",     "btn_div_order",     "btn_change_employee",
                             "btn_stop_list",    "btn_move_items", "btn_object_design", "btn_print_sticker"};

// The employee 5 with every right of the menu, and a second employee 6 of the workplace.
bool grant_rights(TestDatabase &database)
{
    // s_employee is not among the tables applied here, so it has to exist before the call. The
    // UPDATE has no WHERE and makes a user of every employee already stored; employee 6 is
    // inserted afterwards with the same flags. The && chain stops at the first failing statement
    // and returns false.
    return database.applySchema({"t_employee_front_rights", "z_strange_actions", "t_employee_workplace",
                                 "t_employee_interface"})
           && database.exec("INSERT INTO t_employee_front_rights (id,empid,can_unblock_order,can_div_order,"
                            "can_change_employee,can_move_items,can_return,can_stop_list) VALUES (1,5,1,1,1,1,1,1)")
           && database.exec("UPDATE s_employee SET isuser=1, mark_deleted=0")
           && database.exec("INSERT INTO s_employee (id,name,isuser,mark_deleted) VALUES (6,'Петров',1,0)")
           && database.exec("INSERT INTO t_employee_workplace (id,employeeid,wpid) VALUES (1,5,?),(2,6,?)",
                            {OrderFixture::workplace, OrderFixture::workplace});
}

void click(QWidget *form, const QString &name)
{
    // QVERIFY2 returns from this helper alone: a missing button marks the test as failed, but the
    // calling test goes on with its next line.
    auto *button = form->findChild<QPushButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// An order of soup 3 x 100 and tea 2 x 50, saved in the open shift; 0 on failure.
int saved_order(OrderFixture &fixture, int discount = 0)
{
    // The lines come to 3 x 100 + 2 x 50 = 400, or 360 with a discount of 10. The totals expected
    // after a split or a move are derived from these numbers.
    order_header_struct header = OrderFixture::header(discount);
    header.client_id = 0;
    // The trigger in split() recognises the order to refuse by this guest count, so the two have
    // to change together.
    header.guest_count = 4;
    order_table_type lines = {OrderFixture::line(OrderFixture::soup, 3, 100), OrderFixture::line(501, 2, 50)};
    return fixture.save(header, lines);
}

QString messages(const TPromptSeam &seam)
{
    // Prompts of other kinds are skipped, so two messages come out side by side even when a
    // question was shown between them.
    QStringList texts;
    for (const TPromptShown &shown : seam.shown)
        if (shown.kind == "message")
            texts << shown.text;
    return texts.join(" | ");
}

}

// The order operations menu, the split and the move of dishes, on saved orders of both kinds.
class TestOrderOperations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row, so the point type set by menu_buttons() does not
    // reach the tests that follow.
    void cleanup() { delete_registry_value("pointType"); }

    void menu_buttons_data()
    {
        QTest::addColumn<QString>("point_type");
        QTest::addColumn<bool>("allow_return");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("cafe, cashier") << "0" << true << buttons;
        // The negative lookahead matches every name except exactly btn_return, so the
        // administrator's list is the cashier's without the refund, still in the same order.
        QTest::newRow("cafe, hall administrator") << "0" << false
                                                  << QStringList(buttons.begin(), buttons.end()).filter(
                                                         QRegularExpression("^(?!btn_return$)"));
        const QStringList shop = {"btn_return", "btn_change_employee", "btn_print_sticker"};
        QTest::newRow("shop") << "3" << true << shop;
        QTest::newRow("salon") << "4" << true << shop;
    }
    void menu_buttons()
    {
        QFETCH(QString, point_type);
        QFETCH(bool, allow_return);
        QFETCH(QStringList, shown);
        set_registry_value("pointType", point_type);
        TFM_MORE_OPTIONS form(1, allow_return);
        QStringList visible;
        // The form is never shown here, so isVisible() would be false for all its children;
        // isHidden() tells which buttons were hidden explicitly.
        for (const QString &name : buttons)
            if (!form.findChild<QPushButton *>(name)->isHidden())
                visible << name;
        QCOMPARE(visible, shown);
        QVERIFY(!form.findChild<QPushButton *>("btn_close")->isHidden());
        // Slots not filled leave their features disabled.
        QVERIFY(!form.findChild<QPushButton *>("btn_print_sticker")->isEnabled());
    }

    void employee_and_unlock_data() { TestDatabase::addKinds(); }
    void employee_and_unlock()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(grant_rights(database));
        QVERIFY(fixture.open_shift());
        const int id = saved_order(fixture);
        QVERIFY(id > 0);
        TFM_MORE_OPTIONS form(id, true);
        form.show();

        // An unprinted order with an employee gets another one.
        seam.queue(TPromptAnswer::chosen(2));
        // With this list of employees chosen(2) leads to employee 6, and chosen(1) further down to
        // employee 5.
        click(&form, "btn_change_employee");
        QCOMPARE(database.scalar("SELECT employeeid FROM d_order WHERE id=?", {id}).toInt(), 6);
        QCOMPARE(seam.shown.last().text, QString("Сотрудник у счета был успешно изменен!"));

        // Printed, it keeps its employee; without an employee it may get one all the same.
        QVERIFY(database.exec("UPDATE d_order SET printed=1 WHERE id=?", {id}));
        // No answer is queued, because the refusal has to come before the choice of an employee.
        click(&form, "btn_change_employee");
        QCOMPARE(seam.shown.last().text,
                 QString("Сменить сотрудника можно только у незаблокированного или нераспечатанного счета!"));
        QVERIFY(database.exec("UPDATE d_order SET employeeid=NULL WHERE id=?", {id}));
        seam.queue(TPromptAnswer::chosen(1));
        click(&form, "btn_change_employee");
        QCOMPARE(database.scalar("SELECT employeeid FROM d_order WHERE id=?", {id}).toInt(), 5);

        // The split of a printed order is refused; once unlocked it opens, the menu reading the order again.
        click(&form, "btn_div_order");
        QCOMPARE(seam.shown.last().text, QString("Счет распечатан..."));
        // Read before the unlock, since the unlock counts as one more save of the order and is
        // checked against this value plus one.
        const int count_before = database.scalar("SELECT save_count FROM d_order WHERE id=?", {id}).toInt();
        click(&form, "btn_unlock_order");
        QCOMPARE(seam.shown.last().text, "Счет под номером №" + database.scalar("SELECT idout FROM d_order WHERE id=?",
                                                                               {id}).toString()
                                             + " был разблокирован!");
        QCOMPARE(database.scalar("SELECT printed FROM d_order WHERE id=?", {id}).toInt(), 0);
        QCOMPARE(database.scalar("SELECT save_count FROM d_order WHERE id=?", {id}).toInt(), count_before + 1);
        QCOMPARE(database.scalar("SELECT action FROM z_strange_actions WHERE orderid=?", {id}).toInt(), 1);
        QVERIFY(!OrderFixture::journal(jt_unlock).filter("был разблокирован... Иванова").isEmpty());
        // The same click again finds printed already 0, so it has nothing to unlock and says so.
        click(&form, "btn_unlock_order");
        QCOMPARE(seam.shown.last().text, QString("Счет не заблокирован..."));
        // The driver has to exist before the click: a modal dialog keeps control until it is
        // closed, and the callback rejects it so that click() can return.
        ModalDriver<QDialog> split("FM_DIV_ORDER", [](QDialog *dialog) { dialog->reject(); });
        click(&form, "btn_div_order");
        QCOMPARE(split.seen, QString("FM_DIV_ORDER"));

        // The refund asks for a synchronisation, runs it on "Да", and opens with either answer while a shift is open.
        int synchronisations = 0;
        sync_timer_handler = [&synchronisations] { ++synchronisations; };
        for (const TPromptAnswer &answer : {TPromptAnswer::yes(), TPromptAnswer::no()}) {
            seam.queue(answer);
            ModalDriver<QDialog> refund("FM_RETURN", [](QDialog *dialog) { dialog->reject(); });
            click(&form, "btn_return");
            QCOMPARE(refund.seen, QString("FM_RETURN"));
        }
        // The handler refers to the local counter, so it is removed once both answers have been
        // tried. Two refunds were opened but the counter is 1, as the answer "no" skips the
        // synchronisation.
        sync_timer_handler = nullptr;
        QCOMPARE(synchronisations, 1);
        QVERIFY(messages(seam).contains("Внимание! Будет проведена синхронизация данных | Дождитесь окончания "
                                        "синхронизации..."));

        // A paid order is refused by the move.
        QVERIFY(database.exec("UPDATE d_order SET closed=1 WHERE id=?", {id}));
        // The menu was built while the order was unpaid, so the refusal shows that the click looks
        // at the stored order and not at what was loaded earlier.
        click(&form, "btn_move_items");
        QCOMPARE(seam.shown.last().text, QString("Счет закрыт..."));
    }

    void split_data() { TestDatabase::addKinds(); }
    void split()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        const int id = saved_order(fixture, 10);
        QVERIFY(id > 0);
        // Set only on the original, so that the check for 0 below proves that the new order does
        // not inherit the certificate. It is written before the form is constructed, which is when
        // the order is loaded.
        QVERIFY(database.exec("UPDATE d_order SET t_certificate_id=4 WHERE id=?", {id}));
        TFM_DIV_ORDER form(id);
        QVERIFY(form.loaded());
        form.show();
        auto *left = form.findChild<TTouchGrid *>("grid_left_divide");
        auto *right = form.findChild<TTouchGrid *>("grid_right_divide");

        // 2 of the 3 soups go right; the quantity above what is left is refused.
        seam.queue(TPromptAnswer::yes());
        seam.queue(TPromptAnswer::typed("2"));
        // A click on column 1 of a line starts the transfer: first the question, then the
        // quantity. Column 3 holds the quantity, here 3 - 2 = 1.
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, left->visualRect(left->model()->index(0, 1)).center());
        QCOMPARE(left->model()->index(0, 3).data().toString(), QString("1"));
        QCOMPARE(right->model()->rowCount(), 1);
        seam.queue(TPromptAnswer::yes());
        seam.queue(TPromptAnswer::typed("5"));
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, left->visualRect(left->model()->index(0, 1)).center());
        QCOMPARE(seam.shown.last().text, QString("Нельзя перенести в правую часть товара больше чем в левой части..."));

        // A failing new order rolls back and keeps the right side.
        QVERIFY(database.exec(database.kind() == "sqlite"
                                  ? "CREATE TRIGGER refuse_split BEFORE INSERT ON d_order WHEN NEW.guestcount=4 "
                                    "BEGIN SELECT RAISE(ABORT,'отказ'); END"
                                  : "CREATE TRIGGER refuse_split BEFORE INSERT ON d_order FOR EACH ROW BEGIN IF "
                                    "NEW.guestcount=4 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; "
                                    "END IF; END"));
        seam.queue(TPromptAnswer::yes());
        // Panel8 confirms the split. The new order copies the guest count 4 and so hits the
        // trigger. The original must then still have its two lines, with no counter line for the
        // soup, and no second order may exist.
        click(&form, "Panel8");
        QVERIFY(form.isVisible());
        QCOMPARE(right->model()->rowCount(), 1);
        QCOMPARE(fixture.count("t_order", "orderid=?", {id}), 2);
        QCOMPARE(fixture.count("d_order"), 1);
        // With the trigger gone the same form is confirmed again without choosing the dishes anew,
        // which works only because the failure left the right side filled.
        QVERIFY(database.exec("DROP TRIGGER refuse_split"));

        seam.queue(TPromptAnswer::yes());
        click(&form, "Panel8");
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The split does not edit the original soup line. It adds a line of -2 beside the
        // untouched 3, so the order keeps a trace and still adds up to 1 soup.
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM t_order WHERE orderid=? AND itemid=500 AND quantity=-2",
                                 {id}).toInt(), 1);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM t_order WHERE orderid=? AND itemid=500 AND quantity=3",
                                 {id}).toInt(), 1);
        const int new_id = database.scalar("SELECT MAX(id) FROM d_order").toInt();
        QVERIFY(new_id != id);
        // The column name is spliced into the SQL because a placeholder can stand only for a
        // value; the order id is bound.
        const auto field = [&database](const QString &column, int order) {
            return database.scalar(QString("SELECT ") + column + " FROM d_order WHERE id=?", {order});
        };
        for (const char *column : {"employeeid", "discountpercent", "guestcount", "changeid"})
            QCOMPARE(field(column, new_id).toString(), field(column, id).toString());
        QVERIFY(field("idout", new_id).toString() != field("idout", id).toString());
        QCOMPARE(field("t_certificate_id", new_id).toInt(), 0);
        QCOMPARE(database.scalar("SELECT quantity FROM t_order WHERE orderid=?", {new_id}).toDouble(), 2.0);
        QCOMPARE(database.scalar("SELECT printed FROM t_order WHERE orderid=?", {new_id}).toInt(), -1);
        QVERIFY(DM_WORK_BASE->check_sum(id));
        QVERIFY(DM_WORK_BASE->check_sum(new_id));
        // The new order takes over the discount: 2 x 100 less 10% is 180.
        QCOMPARE(field("totalsum", new_id).toDouble(), 180.0);
    }

    void split_refused_once_printed_data() { TestDatabase::addKinds(); }
    void split_refused_once_printed()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        const int id = saved_order(fixture);
        TFM_DIV_ORDER form(id);
        form.show();
        auto *left = form.findChild<TTouchGrid *>("grid_left_divide");
        seam.queue(TPromptAnswer::yes());
        seam.queue(TPromptAnswer::typed("1"));
        // Row 1 is the tea, the second line of saved_order().
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, left->visualRect(left->model()->index(1, 1)).center());
        // Printed elsewhere meanwhile: the split is refused and writes nothing.
        QVERIFY(database.exec("UPDATE d_order SET printed=1 WHERE id=?", {id}));
        seam.queue(TPromptAnswer::yes());
        // The dishes were chosen while the order was still unprinted, so the state has to be
        // checked again at confirmation, before anything is written.
        click(&form, "Panel8");
        QVERIFY(messages(seam).endsWith("Счет распечатан..."));
        QCOMPARE(fixture.count("d_order"), 1);
        QCOMPARE(fixture.count("t_order", "orderid=?", {id}), 2);
    }

    void move_data() { TestDatabase::addKinds(); }
    void move()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        const int source = saved_order(fixture);
        const int target = saved_order(fixture, 10);
        const int paid = saved_order(fixture);
        QVERIFY(source && target && paid);
        // Closed before the form is constructed, so that the list of targets is built with the
        // paid order already excluded.
        QVERIFY(database.exec("UPDATE d_order SET closed=1 WHERE id=?", {paid}));
        TFM_MOVE_ITEMS form(source);
        form.show();
        auto *targets = form.findChild<TTouchGrid *>("grid_right");
        // Neither the source nor the paid order is a candidate; an order without a table shows "Не выбран".
        QCOMPARE(targets->model()->rowCount(), 1);
        QCOMPARE(targets->model()->index(0, 1).data().toString(), QString("Не выбран"));
        // Nothing is selected yet, so the step is refused and the form stays on the choice of the
        // target.
        click(&form, "btn_next_step");
        QCOMPARE(seam.shown.last().text, QString("Выберите счет..."));
        targets->selectRow(0);
        click(&form, "btn_next_step");

        // DBAdvGrid1 shows the lines of the source and DBAdvGrid2 those of the target.
        auto *left = form.findChild<TTouchGrid *>("DBAdvGrid1");
        auto *right = form.findChild<TTouchGrid *>("DBAdvGrid2");
        left->selectRow(1);
        seam.queue(TPromptAnswer::yes());
        seam.queue(TPromptAnswer::typed("1"));
        // Unlike the split, a move is stored at once: the rows are checked below without any
        // confirming click. Of the 2 teas 1 stays on the left.
        click(&form, "btn_to_right");
        QCOMPARE(left->model()->index(1, 1).data().toString(), QString("1"));
        // The moved tea joins the target's tea of the same price: 2 and 1.
        QCOMPARE(right->model()->rowCount(), 2);
        QCOMPARE(right->model()->index(1, 1).data().toString(), QString("3"));
        // The grid merges equal dishes, but the table does not: the target has a separate row of 1
        // tea next to its own 2, and the source a counter row of -1.
        QCOMPARE(database.scalar("SELECT printed FROM t_order WHERE orderid=? AND quantity=1 AND itemid=501",
                                 {target}).toInt(), 1);
        QCOMPARE(database.scalar("SELECT printed FROM t_order WHERE orderid=? AND quantity=-1", {source}).toInt(),
                 -1);
        // The source loses one tea, 400 - 50 = 350. The target applies its own discount to the
        // dish it receives: 400 + 50 less 10% is 405.
        QCOMPARE(database.scalar("SELECT totalsum FROM d_order WHERE id=?", {source}).toDouble(), 350.0);
        QCOMPARE(database.scalar("SELECT totalsum FROM d_order WHERE id=?", {target}).toDouble(), 405.0);
        QVERIFY(DM_WORK_BASE->check_sum(source));
        QVERIFY(DM_WORK_BASE->check_sum(target));

        // A target paid meanwhile elsewhere is refused, and neither side changes.
        QVERIFY(database.exec("UPDATE d_order SET closed=1 WHERE id=?", {target}));
        left->selectRow(0);
        seam.queue(TPromptAnswer::yes());
        seam.queue(TPromptAnswer::typed("1"));
        click(&form, "btn_to_right");
        QCOMPARE(seam.shown.last().text, QString("Счет закрыт..."));
        // Each side has its two saved lines and one from the first move, so 3 means that the
        // refused move added nothing.
        QCOMPARE(fixture.count("t_order", "orderid=?", {source}), 3);
        QCOMPARE(fixture.count("t_order", "orderid=?", {target}), 3);
        QCOMPARE(left->model()->index(0, 1).data().toString(), QString("3"));
    }
};

// The test class is declared in this source file, so the moc output included below has to be
// compiled together with it.
KUMBREX_TEST_MAIN(TestOrderOperations)
#include "tst_order_operations.moc"
