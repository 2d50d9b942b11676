// The combo composition dialog offscreen on both database kinds: defaults, swaps, limits, stop list, notes, the
// quantity and the parts the order screen gets, driven by the components' object names.
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/SessionState.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_FM_COMBO.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"

#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// The rows carry a QList<TPromptAnswer> column, and QTest::addColumn and QFETCH need its type
// known to Qt's meta-type system. Declaring the element is enough for the list, but it has to
// stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(TPromptAnswer)

namespace {

// The same id stands as the literal 900 in the goods and the group rows below, so all of them have
// to change together.
constexpr int combo_item = 900;

// Обед: "Напиток" (1 to 1, Чай by default: Чай 100, Сок 98.5, Морс stopped) and "Выпечка" (1 to 2, 10 added to
// each part: Булка 50, "Пирог;" 70). Сок has the note "без льда".
bool prepare_combo(TestDatabase &database)
{
    if (!database.applySchema({"s_items", "s_combo_groups", "s_combo_items", "s_note", "d_stop_list"}))
        return false;
    // The goods cost 0 here, so a price the dialog shows can only come from s_combo_items and the
    // group's addition. 906 gets no group on purpose: not_configured() needs a combo item with
    // nothing in it.
    const QList<QVariantList> goods = {{900, "Обед"}, {901, "Чай"}, {902, "Сок"}, {903, "Морс"}, {904, "Булка"},
                                       {905, "Пирог;"}, {906, "Пустой"}};
    for (const QVariantList &good : goods)
        if (!database.exec("INSERT INTO s_items (id, name, parentid, isgroup, price, mark_deleted) VALUES (?, ?, 0, "
                           "0, 0, 0)",
                           good))
            return false;
    // defaultitem holds the id of an s_combo_items row, not of a good: 11 leads to good 901. A 0
    // leaves the group without a default, so "Выпечка" starts below its minimum of 1 until a step
    // picks something.
    return database.exec("INSERT INTO s_combo_groups (id, name, price, mincount, maxcount, defaultitem, itemid) "
                         "VALUES (1, 'Напиток', 0, 1, 1, 11, 900), (2, 'Выпечка', 10, 1, 2, 0, 900)")
           && database.exec("INSERT INTO s_combo_items (id, itemid, price, printer, idcombogroup) VALUES "
                            "(11, 901, 100, 2, 1), (12, 902, 98.5, 2, 1), (13, 903, 90, 2, 1), (21, 904, 50, 1, 2), "
                            "(22, 905, 70, 1, 2)")
           && database.exec("INSERT INTO s_note (id, name, itemid) VALUES (1, 'без льда', 902)")
           && database.exec("INSERT INTO d_stop_list (id, menu_item_id) VALUES (5, 903)");
}

// The whole text has to match, line ends and quotes included, so an expected message is written
// exactly as the dialog composes it. Captions are not looked at.
bool shown_with(const TPromptSeam &seam, const QString &text)
{
    for (const TPromptShown &shown : seam.shown)
        if (shown.text == text)
            return true;
    return false;
}

// Runs one step on the dialog: "group:N" and "item:N" click a row of their grid, "part:N" selects a part, any
// other step clicks the button of that name.
void run_step(TFM_COMBO *form, const QString &step)
{
    // A step without a colon, such as "btn_accept", comes out whole as the kind, with row 0 that
    // the button branch does not use. Grid clicks are emitted as signals, so they need no mouse
    // position and leave the grid's own selection as it was; a part is really selected, for the
    // buttons pressed after it.
    const QString kind = step.section(':', 0, 0);
    const int row = step.section(':', 1, 1).toInt();
    if (kind == "group")
        emit form->findChild<QTableWidget *>("grid_groups")->cellClicked(row, 0);
    else if (kind == "item")
        emit form->findChild<QTableWidget *>("grid_items")->cellClicked(row, 0);
    else if (kind == "part")
        form->findChild<QTableWidget *>("grid_parts")->selectRow(row);
    else
        form->findChild<TBigButton *>(step)->click();
}

// Top to bottom, one text per row. Each cell of the column needs an item, as QTableWidget::item
// gives null for a cell never filled.
QStringList column_texts(QTableWidget *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, column)->text();
    return texts;
}

}

class TestCombo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestModules> modules;

private slots:
    // One set of modules serves all rows, while each test function opens its own database and
    // fills it anew with the same fixed ids.
    void initTestCase() { modules = std::make_unique<TestModules>(); }
    void cleanupTestCase() { modules.reset(); }

    // Steps on the dialog and what it answers: accepted or not, the parts as "name count price", the set's price and
    // quantity, and a message shown on the way. A dialog still open after the steps is cancelled.
    void compose_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<TPromptAnswer>>("answers");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("message");
        const QList<TPromptAnswer> none;
        const QString too_many = "Нельзя выбрать товара больше чем доступное количество!";
        for (const QString &kind : TestDatabase::kinds()) {
            // "item:1" comes before any "group:" step, so it acts on the first group and replaces
            // Чай instead of adding to it, the maximum there being 1. The price is 98 + (50 + 10)
            // = 158; rounding 98.5 half up would give 159.
            TestDatabase::newRow(kind, "the default swapped, a part at 98.5 costs 98, the group's price added")
                << QStringList{"item:1", "group:1", "item:0", "btn_accept"} << none << true
                << QStringList{"Сок 1 98", "Булка 1 60"} << 158.0 << 1.0 << QString();
            // No step accepts here, so the dialog is cancelled after the refusal; a cancelled
            // dialog is expected to answer with no parts, price 0 and quantity 0.
            TestDatabase::newRow(kind, "a third part of a group of two refused")
                << QStringList{"group:1", "item:0", "item:1", "item:0"} << none << false << QStringList{} << 0.0
                << 0.0 << too_many;
            TestDatabase::newRow(kind, "a stopped part")
                << QStringList{"item:2"} << none << false << QStringList{} << 0.0 << 0.0
                << "\"Морс\" находится в стоп-листе!";
            // "Напиток" already meets its minimum through the default Чай, so only "Выпечка" is
            // named.
            TestDatabase::newRow(kind, "accepted below a minimum")
                << QStringList{"btn_accept"} << none << false << QStringList{} << 0.0 << 0.0
                << "Не выбраны товары в группе(ах) на минимальное количество\n\"Выпечка\" : 0 из 1\n";
            // The minimum is checked before the keypad comes up, which is why no answer is queued.
            TestDatabase::newRow(kind, "a quantity below a minimum")
                << QStringList{"btn_count"} << none << false << QStringList{} << 0.0 << 0.0
                << "В какой то из групп не выбрано товара на минимальное количество!";
            // btn_count accepts the dialog by itself, without btn_accept. The quantity goes into
            // each part's count, while the price stays that of one set: 100 + 60 = 160, not 480.
            TestDatabase::newRow(kind, "a quantity of 3")
                << QStringList{"group:1", "item:0", "btn_count"} << QList<TPromptAnswer>{TPromptAnswer::typed("3")}
                << true << QStringList{"Чай 3 100", "Булка 3 60"} << 160.0 << 3.0 << QString();
            TestDatabase::newRow(kind, "the quantity's keypad cancelled")
                << QStringList{"group:1", "item:0", "btn_count"} << QList<TPromptAnswer>{TPromptAnswer::no()} << true
                << QStringList{"Чай 0 100", "Булка 0 60"} << 160.0 << 0.0 << QString();
            // Сок has a single note, so no choice is asked and no answer queued. The note joins
            // the name in brackets, and the semicolon of "Пирог;" is gone from the part's name.
            // The price is 98 + (70 + 10) = 178.
            TestDatabase::newRow(kind, "a part's note, its only one taken at once")
                << QStringList{"item:1", "part:0", "btn_note", "group:1", "item:1", "btn_accept"} << none << true
                << QStringList{"Сок(без льда) 1 98", "Пирог 1 80"} << 178.0 << 1.0 << QString();
            TestDatabase::newRow(kind, "a part without notes")
                << QStringList{"part:0", "btn_note"} << none << false << QStringList{} << 0.0 << 0.0
                << "Нет примечаний!";
            // Part 0 is the default Чай, so "part:1" is Булка. Once it is deleted the group holds
            // one of two and takes Булка again, now at the end of the list: 100 + 80 + 60 = 240.
            TestDatabase::newRow(kind, "a part deleted gives its group a place again")
                << QStringList{"group:1", "item:0", "item:1", "part:1", "btn_delete", "item:0", "btn_accept"} << none
                << true << QStringList{"Чай 1 100", "Пирог 1 80", "Булка 1 60"} << 240.0 << 1.0 << QString();
        }
    }
    void compose()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<TPromptAnswer>, answers);
        QFETCH(bool, accepted);
        QFETCH(QStringList, parts);
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(QString, message);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare_combo(database));
        TPromptSeam seam;
        // Queued before the dialog opens, since show_combo_form returns only once it is closed.
        for (const TPromptAnswer &answer : answers)
            seam.queue(answer);
        QStringList opened_with;
        // The driver has to exist before show_combo_form is called, because the steps run while
        // that call is still waiting on the dialog. The parts are read first, before a step can
        // change them.
        ModalDriver<TFM_COMBO> driver("FM_COMBO", [&](TFM_COMBO *form) {
            opened_with = column_texts(form->findChild<QTableWidget *>("grid_parts"), 0);
            for (const QString &step : steps)
                run_step(form, step);
            // Steps that accepted have already closed the dialog. One still open must be cancelled
            // here, or the call below would never return.
            if (form->isVisible())
                form->findChild<TBigButton *>("btn_cancel")->click();
        });
        complex_array_type chosen;
        // Starting at -1 shows that the call writes both values even when cancelled: those rows
        // expect 0.
        double set_price = -1;
        double set_quantity = -1;
        QCOMPARE(show_combo_form(combo_item, "Обед", order_header_struct(), chosen, set_price, set_quantity),
                 accepted);
        QCOMPARE(driver.seen, QString("FM_COMBO"));
        QCOMPARE(opened_with, QStringList{"Чай"});
        QStringList described;
        for (const complex_array &part : chosen) {
            described << QString("%1 %2 %3").arg(part.item_name).arg(part.count).arg(part.price);
            QCOMPARE(part.complex, -1);
            // The sum covers the whole quantity: three Булка at 60 make 180.
            QCOMPARE(part.sum, part.count * part.price);
        }
        QCOMPARE(described, parts);
        QCOMPARE(set_price, price);
        QCOMPARE(set_quantity, quantity);
        if (!message.isEmpty())
            QVERIFY2(shown_with(seam, message), qPrintable(message));
    }

    void not_configured_data() { TestDatabase::addKinds(); }
    void not_configured()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare_combo(database));
        TPromptSeam seam;
        // The callback is there only so that a dialog opened by mistake closes instead of hanging
        // the test; an empty driver.seen then proves that none came up.
        ModalDriver<TFM_COMBO> driver("FM_COMBO", [](TFM_COMBO *form) { form->reject(); });
        complex_array_type chosen;
        double price = 0;
        double quantity = 0;
        QVERIFY(!show_combo_form(906, "Пустой", order_header_struct(), chosen, price, quantity));
        QVERIFY(driver.seen.isEmpty());
        QVERIFY(shown_with(seam, "Данный комбо товар не настроен, настройте товары входящие в это комбо или снимите "
                                 "флаг \"комбо-товар\"."));
    }

    // A touch on the combo's menu button opens the dialog behind the order screen's slot: one line with its parts.
    void from_the_order_screen_data() { TestDatabase::addKinds(); }
    void from_the_order_screen()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.applySchema({"t_employee_front_rights", "chat", "s_prices_types", "t_menu_items",
                                      "s_shtrih", "z_strange_actions", "c_key_bindings", "s_combo_groups",
                                      "s_combo_items", "s_note", "d_stop_list"}));
        QVERIFY(fixture.open_shift());
        const QList<QVariantList> goods = {{900, "Обед"}, {901, "Чай"}, {904, "Булка"}};
        for (const QVariantList &good : goods)
            QVERIFY(database.exec("INSERT INTO s_items (id, name, parentid, isgroup, price, mark_deleted) VALUES (?, "
                                  "?, 0, 0, 0, 0)",
                                  good));
        // Both groups add nothing to their parts here, so the line's price is plainly 100 + 50 =
        // 150.
        QVERIFY(database.exec("INSERT INTO s_combo_groups (id, name, price, mincount, maxcount, defaultitem, itemid) "
                              "VALUES (1, 'Напиток', 0, 1, 1, 11, 900), (2, 'Выпечка', 0, 1, 1, 0, 900)"));
        QVERIFY(database.exec("INSERT INTO s_combo_items (id, itemid, price, printer, idcombogroup) VALUES "
                              "(11, 901, 100, 2, 1), (21, 904, 50, 1, 2)"));
        current_interface = 4;
        // The menu button reaches the dialog through show_combo_form_slot, so the slots are filled
        // before the click.
        register_sales_dialog_slots();
        TFM_SALES form;
        menu_struct entry;
        entry.pos_id = 77;
        entry.item_id = 900;
        entry.name = "Обед";
        entry.complex = 1;
        form.menu_store = {entry};
        // The form is never shown, so the menu area gets its size by hand before initBlockMenu
        // builds the buttons.
        form.findChild<QScrollArea *>("div_menu")->setFixedSize(530, 540);
        form.initBlockMenu();
        ModalDriver<TFM_COMBO> driver("FM_COMBO", [](TFM_COMBO *combo) {
            for (const char *step : {"group:1", "item:0", "btn_accept"})
                run_step(combo, step);
        });
        form.menu_buttons().first()->click();
        QCOMPARE(driver.seen, QString("FM_COMBO"));
        QCOMPARE(form.order_table.size(), 1);
        const order_table_struct &line = form.order_table.first();
        // The line's name lists the parts after the combo's own name, which prot_item_name keeps
        // alone.
        QCOMPARE(line.item_name, QString("Обед (Чай,Булка)"));
        QCOMPARE(line.prot_item_name, QString("Обед"));
        QCOMPARE(line.price, 150.0);
        QCOMPARE(line.count, 1.0);
        QCOMPARE(line.complex, 1);
        QCOMPARE(line.complex_array.size(), 2);
        for (int i = 0; i < line.complex_array.size(); ++i) {
            // On the order line the parts are numbered from 0 and carry complex 0, where the
            // dialog itself hands them over with -1.
            QCOMPARE(line.complex_array[i].pos_id, i);
            QCOMPARE(line.complex_array[i].complex, 0);
        }
        // Булка's printer from s_combo_items; Чай has 2 there, so a mix-up of the parts would
        // show.
        QCOMPARE(line.complex_array[1].division_id, 1);
        // The slots are globals that outlive this form, so they are emptied for whatever runs
        // next.
        show_combo_form_slot = nullptr;
        show_materials_form_slot = nullptr;
        check_unknown_barcode_slot = nullptr;
    }
};

KUMBREX_TEST_MAIN(TestCombo)
#include "tst_combo.moc"
