/*
 * Checks the waiter's list of open orders: which orders it shows, how dishes and kitchen marks are
 * written as HTML, and how its buttons, checkbox and closing behave. Orders come from HallFixture
 * and their dish lines from add_line, while cells reads a grid column back for comparison. The
 * grid is filled when the form is shown, so a test that adds orders later has to cause a refill.
 * The option of_full_mode and the registry value more_data_in_of decide what the last column
 * holds.
 */
#include "HallFixture.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/WindowPresentation.h"
#include "venue/U_FM_OBJECT_DESIGN.h"
#include "venue/U_OF.h"
#include "venue/WaiterOrders.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// The hall's orders with dishes: Борщ 21, Чай 22, the combo part Хлеб 23.
bool prepare_items(TestDatabase &database)
{
    // Item 24 has tags and an ampersand in its name to show that names are escaped before they
    // enter an HTML cell.
    return database.applySchema({"t_order", "s_items"})
           && database.exec("INSERT INTO s_items (id,name) VALUES (21,'Борщ'),(22,'Чай'),(23,'Хлеб'),(24,?)",
                            {"<b>Чай & Ко"});
}

// The id is left to the database, so a caller that needs it as a parent reads it back. By default
// the line is top-level, has a NULL kitchen stage and, with printer 0, goes to no kitchen.
bool add_line(TestDatabase &database, int order, int item, double quantity, int parent = 0,
              const QVariant &coocked = QVariant(), int printer = 0)
{
    return database.exec("INSERT INTO t_order (orderid,parentid,itemid,quantity,coocked,printerid) VALUES (?,?,?,?,?,?)",
                         {order, parent, item, quantity, coocked, printer});
}

QStringList cells(QTableWidget *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, column)->text();
    return texts;
}

}

class TestWaiterList : public QObject
{
    Q_OBJECT

private slots:
    // show_of_form leaves its form in the global FM_OF, so it is deleted here before the next row;
    // for tests with a local form the pointer is null and the delete does nothing. The registry
    // value outlives a test and is emptied too.
    void cleanup()
    {
        delete FM_OF;
        FM_OF = nullptr;
        set_registry_value("more_data_in_of", QString());
    }

    // Only the employee's open orders of the shift, newest number first, with their table or an empty one.
    void orders_data() { TestDatabase::addKinds(); }
    void orders()
    {
        TEST_DATABASE_OPEN(database);
        HallFixture hall(database);
        QVERIFY(hall.prepare(false));
        // Order 10 is created after this one and has to be listed above it. Sorting the numbers as
        // text, highest first, would put 9 on top.
        const int nine = hall.order("9", HallFixture::waiter, HallFixture::client);
        QVERIFY(database.exec("UPDATE d_order SET objectid=2, printed=1, totalsum=1234.5 WHERE id=?", {nine}));
        hall.order("10");
        hall.order("11", HallFixture::other_waiter);
        QVERIFY(database.exec("UPDATE d_order SET closed=1 WHERE id=?", {hall.order("12")}));
        // Order 13 is open and the employee's own, so only its shift number, 6, keeps it out of
        // the list.
        QVERIFY(database.exec("INSERT INTO d_order (idout,changeid,employeeid,closed,printed) VALUES ('13',6,?,0,0)",
                              {HallFixture::waiter}));
        TPromptSeam seam;
        TFM_OF form;
        form.show();
        auto *grid = form.findChild<QTableWidget *>("grid_of");
        QVERIFY2(seam.shown.isEmpty(), qPrintable(seam.shown.value(0).text));
        QCOMPARE(cells(grid, 0), (QStringList{"Открыт", "Распечатан"}));
        QCOMPARE(cells(grid, 1), (QStringList{"<FONT size=\"20\">10</FONT>", "<FONT size=\"20\">9</FONT>"}));
        QCOMPARE(cells(grid, 2), (QStringList{"", "Стол 2"}));
        QCOMPARE(cells(grid, 3).at(1), QString("<FONT size=\"16\">1234.5</FONT>"));
        QCOMPARE(cells(grid, 4), (QStringList{"Гость", "Иванова Анна"}));
        // Outside full mode the dish column holds a single blank, not an empty text.
        QCOMPARE(cells(grid, 5), (QStringList{" ", " "}));
        QCOMPARE(form.findChild<QLabel *>("lbl_emp_of_inf")->text(), QString("Сотрудник: Данияр"));
        QCOMPARE(form.findChild<QLabel *>("lbl_time_of")->text(), QString("5.3.2026 16:00"));
    }

    // Full mode: top-level lines only, whole quantities, escaped names; the marks follow the kitchen stage of lines
    // a kitchen prepares.
    void items_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("expected");
        // The quantities 2.5 and 0.6 are written as 3 and 1, and the bread is missing because it
        // is a part of the first line. With marks on, the first dish is at stage 1 and not ready,
        // item 24 is at stage 2 and ready, and the tea goes to no kitchen and gets no mark. The
        // break tag is lower case without marks and upper case with them.
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "without marks")
                << "0" << "3 x Борщ<br>1 x Чай<br>1 x &lt;b&gt;Чай &amp; Ко";
            TestDatabase::newRow(kind, "with marks")
                << "1"
                << "3 x Борщ <FONT color=\"clRed\">Не готово</FONT><BR>1 x Чай<BR>1 x &lt;b&gt;Чай &amp; Ко "
                   "<FONT color=\"clGreen\">Готово</FONT>";
        }
    }
    void items()
    {
        QFETCH(QString, marks);
        QFETCH(QString, expected);
        TEST_DATABASE_OPEN(database);
        HallFixture hall(database);
        QVERIFY(hall.prepare(false));
        QVERIFY2(prepare_items(database), qPrintable(database.lastError()));
        const int order = hall.order("9");
        QVERIFY(add_line(database, order, 21, 2.5, 0, 1, 3));
        // Read before the next insert, while the highest id still belongs to the line just added.
        const int borsch = database.scalar("SELECT MAX(id) FROM t_order").toInt();
        QVERIFY(add_line(database, order, 23, 1, borsch));
        QVERIFY(add_line(database, order, 22, 0.6));
        QVERIFY(add_line(database, order, 24, 1, 0, 2, 1));
        // Both settings are stored before the form is created; the checkbox check below shows that
        // the form took over the option.
        DM_BASE->set_option("of_full_mode", "1", database.db());
        set_registry_value("more_data_in_of", marks);
        TPromptSeam seam;
        show_of_form();
        QVERIFY(FM_OF->findChild<QCheckBox *>("chk_full_mode_of")->isChecked());
        // The form is already on screen, so this fill has to replace the rows: exactly one is
        // expected.
        FM_OF->fill_orders();
        QCOMPARE(cells(FM_OF->findChild<QTableWidget *>("grid_of"), 5), QStringList{expected});
    }

    // Each kitchen stage of a line sent to a kitchen or to none.
    void marks_data()
    {
        QTest::addColumn<QVariant>("coocked");
        QTest::addColumn<int>("printer");
        QTest::addColumn<QString>("mark");
        const QString ready = " <FONT color=\"clGreen\">Готово</FONT>";
        const QString waiting = " <FONT color=\"clRed\">Не готово</FONT>";
        const QList<std::pair<QVariant, QString>> stages = {
            {QVariant(), waiting}, {0, waiting}, {1, waiting}, {2, ready}, {3, ready}};
        for (const auto &[stage, routed] : stages) {
            const QString name = stage.isNull() ? "NULL" : stage.toString();
            // Without a kitchen a waiting line gets no mark, while a ready one keeps it: stage 1
            // with printer 0 gives empty text, stage 2 with printer 0 gives the green mark.
            QTest::newRow(qPrintable(name + " no kitchen")) << stage << 0 << (routed == ready ? ready : QString());
            QTest::newRow(qPrintable(name + " kitchen")) << stage << 1 << routed;
        }
    }
    void marks()
    {
        QFETCH(QVariant, coocked);
        QFETCH(int, printer);
        QFETCH(QString, mark);
        QCOMPARE(waiter_kitchen_mark(coocked, printer), mark);
    }

    // The box stores the choice and refills; the columns follow the grid's width; viewing nothing opens nothing;
    // the order screen's close request closes the list.
    void window_data() { TestDatabase::addKinds(); }
    void window()
    {
        TEST_DATABASE_OPEN(database);
        HallFixture hall(database);
        QVERIFY(hall.prepare(false));
        QVERIFY2(prepare_items(database), qPrintable(database.lastError()));
        TPromptSeam seam;
        SalesStandIn sales;
        TFM_OF form;
        form.resize(900, 600);
        form.show();
        auto *grid = form.findChild<QTableWidget *>("grid_of");
        // The grid is still empty, so there is no order to open.
        form.findChild<QPushButton *>("btn_show_order_of")->click();
        QCOMPARE(sales.calls, QStringList());

        const int order = hall.order("9");
        QVERIFY(add_line(database, order, 22, 1));
        // The order was added after the form was shown, so its dish can appear below only because
        // this click refills the grid.
        form.findChild<QCheckBox *>("chk_full_mode_of")->click();
        // The default passed in is the opposite of the expected value, here and after the next
        // click, so an option that was never stored cannot pass.
        QCOMPARE(DM_BASE->get_option("of_full_mode", "0", database.db()), QString("1"));
        QCOMPARE(cells(grid, 5), QStringList{"1 x Чай"});
        form.findChild<QCheckBox *>("chk_full_mode_of")->click();
        QCOMPARE(DM_BASE->get_option("of_full_mode", "1", database.db()), QString("0"));

        grid->setFixedWidth(600);
        QTRY_COMPARE(grid->width(), 600);
        QList<int> widths;
        for (int column = 0; column < grid->columnCount(); ++column)
            widths << grid->columnWidth(column);
        // The widths add up to 595, five less than the grid's 600.
        QCOMPARE(widths, (QList<int>{100, 50, 100, 100, 100, 145}));

        // No row is clicked first: the refilled list already has its one order as the current one.
        // Opening it passes its id, while a new order passes 0.
        form.findChild<QPushButton *>("btn_show_order_of")->click();
        form.findChild<QPushButton *>("btn_new_order_of")->click();
        QCOMPARE(sales.calls, (QStringList{QString("3/%1/0").arg(order), "0/0/0"}));
        QVERIFY(form.isVisible());
        // From here the order screen asks the list to close; the two earlier calls returned with
        // the form still visible.
        sales.close_waiter = true;
        form.findChild<QPushButton *>("btn_new_order_of")->click();
        QCOMPARE(form.result(), int(mr_close));
        QVERIFY(!form.isVisible());
    }
};

KUMBREX_TEST_MAIN(TestWaiterList)
#include "tst_waiter_list.moc"
