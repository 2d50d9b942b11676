// The order screen's menu offscreen: paging, captions and badges, the list, the view switch and picking an item by
// touch, driven by the components' object names, on both database kinds.
#include "MainWindowParts.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/FormatSettings.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// Lets QTest keep the answers of a data row in a QVariant, which addColumn and QFETCH with
// QList<TPromptAnswer> rely on. It stands outside the namespaces because the macro specialises a
// Qt template.
Q_DECLARE_METATYPE(TPromptAnswer)

namespace {

// Created by prepare_point for each row. s_note serves the note tests, s_shtrih the extra barcodes
// and units, d_stop_list the refused scan and c_key_bindings the hot key.
const QStringList menu_tables = {"t_employee_front_rights", "chat",      "s_prices_types",    "t_menu_items",
                                 "d_stop_list",             "s_shtrih",  "s_note",            "z_strange_actions",
                                 "c_key_bindings"};

// An entry with one number as both its ids. The marks for group, service, weight, combo and stop
// list keep the struct's defaults; a test sets those it needs on the returned copy.
menu_struct item(int id, const QString &name, double price)
{
    menu_struct entry;
    entry.pos_id = id;
    entry.item_id = id;
    entry.name = name;
    entry.price = price;
    return entry;
}

// Entries numbered from 0 by name and from 100 by id. A test that pages looks at positions in this
// list, not at the ids.
menu_store_type items(int count)
{
    menu_store_type store;
    for (int i = 0; i < count; ++i)
        store.append(item(100 + i, "Товар " + QString::number(i), 10));
    return store;
}

// The menu indexes on the shown buttons, in order.
QList<int> shown_entries(const TFM_SALES &form)
{
    QList<int> shown;
    // Buttons without an entry stay in menu_buttons() but are hidden, so they are skipped. Tag
    // holds the entry's position in menu_store, which lets a test tell pages apart without reading
    // captions.
    for (TBigButton *button : form.menu_buttons())
        if (!button->isHidden())
            shown << button->property("Tag").toInt();
    return shown;
}

QString label_text(QWidget *form, const char *name)
{
    return main_part<QLabel>(name, form)->text();
}

bool shown_with(const TPromptSeam &seam, const QString &text)
{
    // The comparison is exact and covers both text and caption, so a message that differs by one
    // character counts as not shown.
    for (const TPromptShown &shown : seam.shown)
        if (shown.text == text || shown.caption == text)
            return true;
    return false;
}

// The screen's menu area at a given size holding the entries.
void prepare_menu(TFM_SALES &form, int width, int height, const menu_store_type &store)
{
    // The size has to be fixed before initBlockMenu, which works out from it how many buttons fit.
    // The form is not shown here, so no layout changes it afterwards.
    main_part<QScrollArea>("div_menu", &form)->setFixedSize(width, height);
    form.menu_store = store;
    form.first_no = 0;
    // An empty level is page 0 and not page 1, which gives the counter "0 из 0".
    form.now_page = store.isEmpty() ? 0 : 1;
    form.initBlockMenu();
}

// The text of the first prompt of that kind, empty when none was shown.
QString prompt_text(const TPromptSeam &seam, const QString &kind)
{
    for (const TPromptShown &shown : seam.shown)
        if (shown.kind == kind)
            return shown.text;
    return QString();
}

// A combo stand-in answering the parts A at 100 and B at 200, one set.
bool two_parts(int, const QString &, const order_header_struct &, complex_array_type &parts, double &price,
               double &quantity)
{
    // pos_id is left out on purpose: the lines test checks that the screen numbers the parts
    // itself, from 0.
    complex_array first;
    first.item_id = 701;
    first.item_name = "A";
    first.price = 100;
    first.count = 1;
    complex_array second = first;
    second.item_id = 702;
    second.item_name = "B";
    second.price = 200;
    // Replaces what the caller passed in, and the price of 300 is the sum of both parts. It stands
    // for the whole combo, whatever price the menu entry has.
    parts = {first, second};
    price = 300;
    quantity = 1;
    return true;
}

}

// Most tests put entries straight into menu_store and press the first button, so the menu query is
// not involved; the barcode and global search tests fill s_items instead. ORDER_FIXTURE_OPEN
// supplies database, fixture and seam for each data row. Settings are globals, set after
// prepare_point and before the form is built. Prompts take their answers from the seam in the
// order queued, so these too must be in place before the touch.
class TestSalesMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestModules> modules;

    static bool prepare_point(TestDatabase &database, OrderFixture &fixture)
    {
        // The tables must exist before the form reads them. A false result makes the caller's
        // QVERIFY fail.
        if (!database.applySchema(menu_tables) || !fixture.open_shift())
            return false;
        current_interface = 4;
        return true;
    }

private slots:
    void initTestCase()
    {
        modules = std::make_unique<TestModules>();
        register_work_base_slots();
        // The button size that the paging rows are reckoned with: an area of 530 x 540 holds 530 /
        // 125 = 4 columns and (540 - 5) / 85 = 6 rows, 24 buttons.
        btn_w = 125;
        btn_h = 80;
    }

    void cleanupTestCase() { modules.reset(); }

    // Qt calls this after each row, also when a check ended the test early, so no setting reaches
    // the next row. The slots have to go as well: the display and materials stubs refer to local
    // variables of a test that has already returned.
    void cleanup()
    {
        warn_about_remains = 0;
        warehouseid = 0;
        format_sale = 0;
        askCount = 0;
        not_allow_negative_remains_sale = 0;
        block_zero_sale = 0;
        choose_price_type_front = 0;
        alwaysUseNote = 0;
        menuType = 0;
        displ_b = 0;
        format_settings.decimal_separator = '.';
        show_combo_form_slot = nullptr;
        show_materials_form_slot = nullptr;
        show_on_display_slot = nullptr;
        delete_registry_value("menuType");
    }

    // Pages as first..last entry shown, with the counter of the first page; a page down past the last changes
    // nothing.
    void paging_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QList<QList<int>>>("pages");
        for (const QString &kind : TestDatabase::kinds()) {
            // A page moves on by one entry less than there are buttons, so the last entry of a
            // page is repeated as the first of the next: 24 buttons step by 23, from 0 to 23 to
            // 46. 50 entries at 23 a step make 3 pages.
            TestDatabase::newRow(kind, "50 entries on 24 buttons")
                << 530 << 540 << 50 << 24 << "1 из 3" << QList<QList<int>>{{0, 23}, {23, 46}, {46, 49}};
            // With 23 entries one step covers the level and one button stays hidden.
            TestDatabase::newRow(kind, "23 entries") << 530 << 540 << 23 << 24 << "1 из 1"
                                                     << QList<QList<int>>{{0, 22}};
            // 46 is exactly two steps of 23, so there are two pages and no third one that would
            // show only a repeated entry.
            TestDatabase::newRow(kind, "46 entries") << 530 << 540 << 46 << 24 << "1 из 2"
                                                     << QList<QList<int>>{{0, 23}, {23, 45}};
            TestDatabase::newRow(kind, "an empty level") << 530 << 540 << 0 << 24 << "0 из 0" << QList<QList<int>>{};
            // One entry less than one button would be no step at all, so the step is 1 here and
            // nothing is repeated.
            TestDatabase::newRow(kind, "one button moves one entry a page")
                << 130 << 90 << 3 << 1 << "1 из 3" << QList<QList<int>>{{0, 0}, {1, 1}, {2, 2}};
            // The area is too low for a row: (50 - 5) / 85 is 0. The counter still goes by the 3
            // entries, and with no pages to compare the test only presses the scroll buttons.
            TestDatabase::newRow(kind, "no button") << 100 << 50 << 3 << 0 << "1 из 3" << QList<QList<int>>{};
        }
    }
    void paging()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, entries);
        QFETCH(int, buttons);
        QFETCH(QString, counter);
        QFETCH(QList<QList<int>>, pages);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        TFM_SALES form;
        prepare_menu(form, width, height, items(entries));
        QCOMPARE(form.menu_buttons().size(), buttons);
        QCOMPARE(label_text(&form, "Label_Page"), counter);
        QCOMPARE(main_part<TBigButton>("btn_up_scroll", &form)->text(), "Вверх " + counter);
        QCOMPARE(main_part<TBigButton>("btn_down_scroll", &form)->text(), "Вниз  " + counter);
        // The panel for an empty level is up only when there are no entries; an area without
        // buttons does not bring it up.
        QCOMPARE(main_part<QWidget>("pnlNoMenu", &form)->isHidden(), entries > 0);
        for (int page = 0; page < pages.size(); ++page) {
            const QList<int> shown = shown_entries(form);
            QVERIFY(!shown.isEmpty());
            // The extra parentheses keep the macro from reading the comma inside the braces as one
            // between its arguments.
            QCOMPARE((QList<int>{shown.first(), shown.last()}), pages[page]);
            QVERIFY(shown.size() <= buttons);
            // Pressed after each comparison, so the last round already presses down on the last
            // page.
            main_part<TBigButton>("btn_down_scroll", &form)->click();
        }
        // What stands after that press has to survive another one unchanged.
        const QList<int> last = shown_entries(form);
        main_part<TBigButton>("btn_down_scroll", &form)->click();
        QCOMPARE(shown_entries(form), last);
        // Back to the first page, and a page up there changes nothing.
        for (int page = 1; page < pages.size(); ++page)
            main_part<TBigButton>("btn_up_scroll", &form)->click();
        main_part<TBigButton>("btn_up_scroll", &form)->click();
        // A level without entries or an area without buttons has no first shown button to ask for.
        if (!pages.isEmpty())
            QCOMPARE(shown_entries(form).first(), 0);
        QCOMPARE(form.first_no, 0);
    }

    // The first button's caption and badge for an entry and the point's settings.
    void captions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("stock");
        // The digits are taken apart in captions(): 110 is remains on, warehouse 1, plain numbers;
        // 100 has remains on with no warehouse.
        QTest::addColumn<int>("settings");   // warn_about_remains, warehouseid, format_sale as three digits
        QTest::addColumn<int>("flags");      // 1 stop list, 2 service, 4 group
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("badge");
        const QString long_name = QString(60, QChar(u'Щ'));
        for (const QString &kind : TestDatabase::kinds()) {
            // The ampersand is doubled because a button would take a single one as the mark of a
            // shortcut letter and not draw it.
            TestDatabase::newRow(kind, "plain") << "Чай & кофе" << 150.0 << 0.0 << 0 << 0 << "Чай && кофе" << "150";
            // The remaining quantity goes in front of the name, since remains are on and a
            // warehouse is set. The badge keeps the price, without padding 0.5 to two decimals.
            TestDatabase::newRow(kind, "stock") << "Чай" << 0.5 << 3.0 << 110 << 0 << "(3) Чай" << "0.5";
            // With remains on but no warehouse, the caption says so in place of a number, although
            // the entry carries a quantity of 3.
            TestDatabase::newRow(kind, "no warehouse") << "Чай" << 1.0 << 3.0 << 100 << 0 << "(Склад не выбран) Чай"
                                                       << "1";
            // A service has no stock, so neither a quantity nor the warehouse notice is put before
            // its name.
            TestDatabase::newRow(kind, "service") << "Стрижка" << 1.0 << 0.0 << 110 << 2 << "Стрижка" << "1";
            // The stop list notice takes the place of the price on the badge; the caption stays as
            // it is.
            TestDatabase::newRow(kind, "stop list") << "Чай" << 1.0 << 0.0 << 0 << 1 << "Чай" << "В СТОП ЛИСТЕ";
            // The last digit switches the grouped format on. It gives a fractional price two
            // decimals, 1,234.50, while the whole quantity shows as 2,000.
            TestDatabase::newRow(kind, "grouped thousands") << "Чай" << 1234.5 << 2000.0 << 111 << 0
                                                            << "(2,000) Чай" << "1,234.50";
            // An item's caption ends after 50 characters. The next row gives a group the same 60
            // characters and keeps them all, with no badge.
            TestDatabase::newRow(kind, "long item cut") << long_name << 1.0 << 0.0 << 0 << 0 << long_name.left(50)
                                                        << "1";
            TestDatabase::newRow(kind, "long group kept") << long_name << 0.0 << 0.0 << 0 << 4 << long_name << "";
        }
    }
    void captions()
    {
        QFETCH(QString, name);
        QFETCH(double, price);
        QFETCH(double, stock);
        QFETCH(int, settings);
        QFETCH(int, flags);
        QFETCH(QString, caption);
        QFETCH(QString, badge);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        // 111, for instance, gives 1, 1 and 1, and 100 gives 1, 0 and 0.
        warn_about_remains = settings / 100;
        warehouseid = settings / 10 % 10;
        format_sale = settings % 10;
        menu_struct entry = item(900, name, price);
        entry.remain_count = stock;
        // Each mark is one bit of flags, so a row could combine them. The ternary turns the bit
        // into 1, as 4 would otherwise be stored for a group.
        entry.in_stop_list = flags & 1 ? 1 : 0;
        entry.isservice = flags & 2 ? 1 : 0;
        entry.isgroup = flags & 4 ? 1 : 0;
        TFM_SALES form;
        prepare_menu(form, 530, 540, {entry});
        TBigButton *button = form.menu_buttons().first();
        QCOMPARE(button->text(), caption);
        QLabel *shown_badge = button->findChild<QLabel *>("badge");
        // A hidden badge counts as empty text, since its label may still hold something that
        // nobody sees.
        QCOMPARE(shown_badge->isHidden() ? QString() : shown_badge->text(), badge);
        // The face and the caption colour together: a group's white caption on its blue, an item's black on grey.
        const QString face = flags & 4 ? "#9bb7d6; color: #ffffff" : flags & 1 ? "#949494; color: #000000"
                                                                               : "#d0cfcf; color: #000000";
        QCOMPARE(button->styleSheet(), "background-color: " + face + ";");
    }

    // On a shown screen the buttons fill the menu area the layout gave it.
    void shown_screen_fills_the_menu_area_data() { TestDatabase::addKinds(); }
    void shown_screen_fills_the_menu_area()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        TFM_SALES form;
        form.resize(1366, 768);
        form.show();
        // The layout gives the menu area its size only when the window is shown, and the buttons
        // are rebuilt from that size. Counting before the window is exposed and the events are
        // handled would compare an earlier state.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        auto *area = main_part<QScrollArea>("div_menu", &form);
        // The same reckoning as for the fixed sizes in the paging rows, now with the real area: at
        // least one column, 5 pixels taken from the height, and 5 between rows.
        const int columns = qMax(1, area->width() / btn_w);
        const int rows = (area->height() - 5) / (btn_h + 5);
        // Guards the comparison below: an area squeezed to no rows would agree with a screen that
        // has no buttons.
        QVERIFY2(rows >= 2, qPrintable(QString::number(area->height())));
        QCOMPARE(int(form.menu_buttons().size()), columns * rows);
    }

    void list_and_view_switch_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : TestDatabase::kinds())
            TestDatabase::newRow(kind, "group and stop-listed item");
    }
    void list_and_view_switch()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        // Remains switched on are what gives the list its third column. The grouped format makes
        // the quantity of 2 read 2.00 further down.
        warn_about_remains = 1;
        warehouseid = 1;
        format_sale = 1;
        menu_struct group = item(1, "Напитки", 0);
        group.isgroup = 1;
        menu_struct stopped = item(2, "Чай", 150);
        stopped.in_stop_list = 1;
        stopped.remain_count = 2;
        TFM_SALES form;
        // The entries go in before the switch, as the list is built from menu_store when the
        // button is pressed.
        form.menu_store = {group, stopped};
        main_part<TBigButton>("MenuButton2", &form)->click();
        // The choice is kept in two places, the registry for the next start and the global for the
        // running screen, and both have to follow the button.
        QCOMPARE(get_registry_value("menuType", QString()), "1");
        QCOMPARE(menuType, 1);
        auto *grid = main_part<QTableWidget>("gridListMenu", &form);
        // Row 0 holds the headings, so an entry's row is its position in menu_store plus one: the
        // group is row 1, the stopped item row 2.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->item(0, 2)->text(), "Осталось");
        QCOMPARE(grid->item(1, 0)->text(), "Напитки");
        QCOMPARE(grid->item(1, 0)->background().color(), QColor(28, 152, 204));
        QCOMPARE(grid->item(2, 0)->text(), "(СТОП ЛИСТ) Чай");
        QCOMPARE(grid->item(2, 0)->background().color(), QColor(Qt::black));
        QCOMPARE(grid->item(2, 1)->text(), "150");
        QCOMPARE(grid->item(2, 2)->text(), "2.00");
        QCOMPARE(grid->item(2, 2)->foreground().color(), QColor(192, 80, 77));
        // A stop-listed row ignores the double click.
        emit grid->cellDoubleClicked(2, 0);
        // The order was empty before the double click, so a line here could only come from the
        // stop-listed row.
        QVERIFY(form.order_table.isEmpty());
        main_part<TBigButton>("MenuButton1", &form)->click();
        QCOMPARE(get_registry_value("menuType", QString()), "0");
        QVERIFY(!main_part<QWidget>("pnl_buttoned_menu", &form)->isHidden());
    }

    // A touch on the first button through the prompt seam: the answers queued, the line added or the refusal.
    void picking_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("goods");   // 0 piece, 1 weighed, 2 combo, 3 unit, 4 stocked, 5 zero price
        // Read as three digits, like the settings of the caption rows: 110 asks for the count and
        // forbids selling below the stock, 1 blocks a price of zero.
        QTest::addColumn<int>("settings");   // askCount, not_allow_negative_remains_sale, block_zero_sale
        QTest::addColumn<QList<TPromptAnswer>>("answers");
        QTest::addColumn<double>("count");   // 0: no line
        QTest::addColumn<QString>("line_name");
        QTest::addColumn<QString>("message");
        const auto typed = [](const QString &text) { return QList<TPromptAnswer>{TPromptAnswer::typed(text)}; };
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "piece without a prompt") << 0 << 0 << QList<TPromptAnswer>{} << 1.0 << "Чай"
                                                                 << QString();
            // With askCount the keypad decides the count. The next row closes it, and then no line
            // is added at all.
            TestDatabase::newRow(kind, "askCount typed") << 0 << 100 << typed("2") << 2.0 << "Чай" << QString();
            TestDatabase::newRow(kind, "askCount closed") << 0 << 100 << QList<TPromptAnswer>{TPromptAnswer::no()}
                                                          << 0.0 << QString() << QString();
            // Refused like a closed keypad: no line is added, and the row names no message to look
            // for.
            TestDatabase::newRow(kind, "over a million") << 0 << 100 << typed("2000000") << 0.0 << QString()
                                                         << QString();
            // askCount is off here, yet a weighed item asks for its quantity.
            TestDatabase::newRow(kind, "weighed always asks") << 1 << 0 << typed("1.5") << 1.5 << "Чай" << QString();
            // The combo dialog answers with quantity 0, and that is refused with a message
            // although the dialog itself was confirmed.
            TestDatabase::newRow(kind, "combo of quantity 0") << 2 << 0 << QList<TPromptAnswer>{} << 0.0 << QString()
                                                              << "Нельзя добавить нулевое количество товара!";
            // The chosen unit adds its name to the line's and brings its own price of 90, taken
            // from the s_shtrih row.
            TestDatabase::newRow(kind, "unit chosen") << 3 << 0 << QList<TPromptAnswer>{TPromptAnswer::chosen(0)}
                                                      << 1.0 << "Чай (л)" << QString();
            // Closing the unit chooser is no refusal: one piece is sold under the plain name at
            // the item's 150. The count keypad works the other way round, where closing drops the
            // line.
            TestDatabase::newRow(kind, "unit closed") << 3 << 0 << QList<TPromptAnswer>{TPromptAnswer::no()} << 1.0
                                                      << "Чай" << QString();
            // The 3 already on the order count too: 3 held and 3 typed make 6 against a stock of
            // 5. The typed 3 alone would have fitted.
            TestDatabase::newRow(kind, "stock 5 with 3 refused") << 4 << 110 << typed("3") << 0.0 << QString()
                                                                 << "\"Чай\" нехватает на складе! Функцию запрета "
                                                                    "продажи можно выключить в управленческой части "
                                                                    "системы, в торговой точке!";
            // The same quantities without the ban end in a question, so a second answer is queued.
            // The message names the 3 just typed, not the 6 in total.
            TestDatabase::newRow(kind, "stock 5 with 3 asked")
                << 4 << 100 << QList<TPromptAnswer>{TPromptAnswer::typed("3"), TPromptAnswer::yes()} << 3.0 << "Чай"
                << "\"Чай\" выбрали (3) больше чем есть на складе (5) ... Хотите продолжить?";
            TestDatabase::newRow(kind, "zero price blocked") << 5 << 1 << QList<TPromptAnswer>{} << 0.0 << QString()
                                                             << "Нельзя совершить продажу по цене НОЛЬ (0)!";
        }
    }
    void picking()
    {
        QFETCH(int, goods);
        QFETCH(int, settings);
        QFETCH(QList<TPromptAnswer>, answers);
        QFETCH(double, count);
        QFETCH(QString, line_name);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        askCount = settings / 100;
        not_allow_negative_remains_sale = settings / 10 % 10;
        block_zero_sale = settings % 10;
        menu_struct entry = item(700, "Чай", goods == 5 ? 0 : 150);
        entry.weight = goods == 1 ? 1 : 0;
        entry.complex = goods == 2 ? 1 : 0;
        if (goods == 2)
            show_combo_form_slot = [](int, const QString &, const order_header_struct &, complex_array_type &,
                                      double &, double &quantity) {
                // Only the quantity is written. The refusal must come from the 0, whatever the
                // parts and the price are.
                quantity = 0;
                return true;
            };
        if (goods == 3) {
            QVERIFY(database.exec("INSERT INTO s_units_of_measurement (id, name) VALUES (3, 'л')"));
            // A row of s_shtrih with a measure is what offers the unit, and its barcode may be
            // empty. The item 700 is the id the entry is given above.
            QVERIFY(database.exec("INSERT INTO s_shtrih (id, itemid, shtrih, price, measureid) VALUES (1, 700, '', "
                                  "90, 3)"));
        }
        if (goods == 4) {
            // Remains and a warehouse are needed before stock is looked at; the row below puts 5
            // of the item into that same warehouse.
            warn_about_remains = 1;
            warehouseid = 1;
            QVERIFY(database.exec("INSERT INTO temp_remains (item_id, quantity, warehouseid) VALUES (700, 5, 1)"));
        }
        for (const TPromptAnswer &answer : answers)
            seam.queue(answer);
        TFM_SALES form;
        if (goods == 4) {
            // A line of the same item, there before the touch, so that the stock check has
            // something to add the typed quantity to.
            order_table_struct held = OrderFixture::line(700, 3, 150, "Чай");
            form.order_table.append(held);
        }
        // Counted beforehand because the stock rows start with one line and the others with none.
        const int before = int(form.order_table.size());
        prepare_menu(form, 530, 540, {entry});
        form.menu_buttons().first()->click();
        QCOMPARE(int(form.order_table.size()), before + (count > 0 ? 1 : 0));
        if (count > 0) {
            const order_table_struct &line = form.order_table.last();
            QCOMPARE(line.count, count);
            QCOMPARE(line.item_name, line_name);
            // Only a line named after its unit has the unit's price; with the chooser closed the
            // line keeps the plain name and 150.
            QCOMPARE(line.price, goods == 3 && line_name != "Чай" ? 90.0 : 150.0);
            QVERIFY(form.was_modyfied_t);
        }
        // An empty message means that the row makes no claim about prompts, not that none was
        // shown.
        if (!message.isEmpty())
            QVERIFY2(shown_with(seam, message), qPrintable(message));
    }

    // A barcode typed into the barcode field with Enter, on goods serving as the point's menu.
    void barcodes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QList<TPromptAnswer>>("answers");
        QTest::addColumn<int>("item");       // 0: no line
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("message");
        const QList<TPromptAnswer> none;
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "main barcode") << "4600001" << none << 801 << 1.0 << QString();
            // This code is not the item's main one but stands in s_shtrih, and it leads to the
            // same item 801 with a count of 1.
            TestDatabase::newRow(kind, "extra barcode") << "4600009" << none << 801 << 1.0 << QString();
            // Thirteen digits starting with 22 are split up: 00123 is the item's idout, 123, and
            // 12345 is the weight in thousandths, 12.345. The last digit takes no part in either.
            TestDatabase::newRow(kind, "weighed 22") << "2200123123459" << none << 802 << 12.345 << QString();
            // The prefix 21 counts pieces with the same split: 00124 is the item with idout 124,
            // and 00003 means 3 of it, with no division.
            TestDatabase::newRow(kind, "piece 21") << "2100124000037" << none << 803 << 3.0 << QString();
            // One digit short of thirteen, so it is not split, in spite of the 22 in front. It is
            // looked up whole and found as the main barcode of item 803.
            TestDatabase::newRow(kind, "12 digits of 22 as a barcode") << "220012312345" << none << 803 << 1.0
                                                                       << QString();
            // The length and the prefix fit, but a letter in the code part rules out the split.
            // The whole text is then searched for and reported as not found.
            TestDatabase::newRow(kind, "code part not digits") << "22A0123123459" << none << 0 << 0.0
                                                               << "\"22A0123123459\" - товар НЕ найден!";
            // Refused for its asterisk with a message of its own, not the one for a barcode that
            // was not found.
            TestDatabase::newRow(kind, "refused character") << "46*1" << none << 0 << 0.0
                                                            << "В штрихкоде \"46*1\", присутствуют специальные "
                                                               "символы! Проверьте правильность штрих-кода!";
            TestDatabase::newRow(kind, "not found") << "999" << none << 0 << 0.0 << "\"999\" - товар НЕ найден!";
            // Two goods share this main barcode, so the screen asks which one is meant; closing
            // the chooser adds nothing.
            TestDatabase::newRow(kind, "two items, chooser closed") << "4600005" << QList<TPromptAnswer>{TPromptAnswer::no()}
                                                                    << 0 << 0.0 << QString();
            TestDatabase::newRow(kind, "stop list") << "4600004" << none << 0 << 0.0
                                                    << "Товар находится в стоп-листе!";
            // The service mark has to travel from s_items to the new line, where barcodes() checks
            // it.
            TestDatabase::newRow(kind, "scanned service keeps its mark") << "4600006" << none << 806 << 1.0
                                                                         << QString();
        }
    }
    void barcodes()
    {
        QFETCH(QString, barcode);
        QFETCH(QList<TPromptAnswer>, answers);
        QFETCH(int, item);
        QFETCH(double, count);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        // The goods inserted below act as the menu, with no menu entries of their own. The test
        // puts the global back at its end.
        use_items_as_menu = true;
        // Nine values are left open and are filled from each row in this order: id, name, search
        // name, price, main barcode, idout, plu, weight and service. The rest is the same for all
        // goods.
        const QString insert = "INSERT INTO s_items (id, name, search_item_name, isgroup, parentid, price, "
                               "i_useInMenu, mark_deleted, mainShtrih, idout, plu, weight, complex, isservice, "
                               "i_printer) VALUES (?, ?, ?, 0, 0, ?, 1, 0, ?, ?, ?, ?, 0, ?, 0)";
        const QList<QVariantList> goods = {{801, "Вода", "ВОДА", 50, "4600001", 1, 1, 0, 0},
                                           {802, "Сыр", "СЫР", 800, "", 123, 9, 1, 0},
                                           {803, "Булка", "БУЛКА", 30, "220012312345", 124, 8, 0, 0},
                                           {804, "Кекс", "КЕКС", 40, "4600004", 125, 7, 0, 0},
                                           {805, "Сок", "СОК", 60, "4600005", 126, 6, 0, 0},
                                           {807, "Морс", "МОРС", 70, "4600005", 127, 5, 0, 0},
                                           {806, "Доставка", "ДОСТАВКА", 100, "4600006", 128, 4, 0, 1}};
        for (const QVariantList &row : goods)
            QVERIFY(database.exec(insert, {row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8]}));
        QVERIFY(database.exec("INSERT INTO s_shtrih (id, itemid, shtrih, price, measureid) VALUES (1, 801, "
                              "'4600009', 0, 0)"));
        // Puts item 804 on the stop list, so that its barcode is found and then refused.
        QVERIFY(database.exec("INSERT INTO d_stop_list (id, menu_item_id) VALUES (77, 804)"));
        for (const TPromptAnswer &answer : answers)
            seam.queue(answer);
        TFM_SALES form;
        auto *field = main_part<QLineEdit>("edt_shtrih", &form);
        field->setText(barcode);
        // Sends the signal that Enter would, so the field needs neither the focus nor a visible
        // window.
        emit field->returnPressed();
        QCOMPARE(int(form.order_table.size()), item ? 1 : 0);
        // The field has to be empty after a refused scan as well, or the next barcode would be
        // appended to the old one.
        QVERIFY(field->text().isEmpty());
        if (item) {
            QCOMPARE(form.order_table[0].item_id, item);
            QCOMPARE(form.order_table[0].count, count);
            QCOMPARE(form.order_table[0].isservice, item == 806 ? 1 : 0);
        }
        if (!message.isEmpty())
            QVERIFY2(shown_with(seam, message), qPrintable(message));
        use_items_as_menu = false;
    }

    // A touch that adds a line: the price types offered, the combo's name and parts, a zero-priced combo and the
    // note asked for every new line.
    void lines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("goods");      // 0 plain, 1 combo, 2 combo at price 0, 3 with a price type
        // Again three digits: 100 asks a note for every new line, 10 offers the price types, 1
        // blocks a price of zero.
        QTest::addColumn<int>("settings");   // alwaysUseNote, choose_price_type_front, block_zero_sale
        QTest::addColumn<QList<TPromptAnswer>>("answers");
        QTest::addColumn<QString>("line_name");   // empty: no line
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("picker");      // the rows of the chooser shown
        const QList<TPromptAnswer> none;
        const auto chosen = [](int row) { return QList<TPromptAnswer>{TPromptAnswer::chosen(row)}; };
        for (const QString &kind : TestDatabase::kinds()) {
            // Row 0 of the chooser is the price on the item's card, and the price types follow.
            // Row 1 therefore takes 120 from r_prices_types; the next row takes 150 from the card.
            TestDatabase::newRow(kind, "a price type chosen") << 3 << 10 << chosen(1) << "Чай" << 120.0
                                                              << "[Карточка товара]\nОптовая";
            TestDatabase::newRow(kind, "the card's price chosen") << 3 << 10 << chosen(0) << "Чай" << 150.0
                                                                  << "[Карточка товара]\nОптовая";
            // Closing this chooser drops the line, whereas closing the unit chooser in picking()
            // sells at the item's own price.
            TestDatabase::newRow(kind, "the price chooser closed") << 3 << 10 << QList<TPromptAnswer>{TPromptAnswer::no()}
                                                                   << QString() << 0.0 << "[Карточка товара]\nОптовая";
            // The setting is on and the price type exists, but this item has no price of that
            // type. With only the card's price left there is nothing to choose, so no prompt is
            // expected.
            TestDatabase::newRow(kind, "no price type, no chooser") << 0 << 10 << none << "Чай" << 150.0 << QString();
            // The price is the 300 the dialog answered, not the 150 of the menu entry, and the
            // names of the parts go into the line's name.
            TestDatabase::newRow(kind, "a combo with its parts") << 1 << 0 << none << "Обед (A,B)" << 300.0
                                                                 << QString();
            // The block on zero prices looks at the price after the dialog. The entry's 0 has
            // become 300 by then, so the combo is sold.
            TestDatabase::newRow(kind, "a combo at price 0 is sold") << 2 << 1 << none << "Обед (A,B)" << 300.0
                                                                     << QString();
            // Row 0 of the note list removes notes, so row 1 is the first note, X. The note is
            // added to the name without a space, while a combo has one before its bracket.
            TestDatabase::newRow(kind, "every new line asks a note") << 0 << 100 << chosen(1) << "Чай(X)" << 150.0
                                                                     << "Убрать примечания\nX";
            // The setting for notes is on, yet a combo gets no note prompt, in keeping with the
            // refusal checked in notes().
            TestDatabase::newRow(kind, "a combo asks none") << 1 << 100 << none << "Обед (A,B)" << 300.0 << QString();
        }
    }
    void lines()
    {
        QFETCH(int, goods);
        QFETCH(int, settings);
        QFETCH(QList<TPromptAnswer>, answers);
        QFETCH(QString, line_name);
        QFETCH(double, price);
        QFETCH(QString, picker);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        // 100 gives 1, 0 and 0; 10 gives 0, 1 and 0; 1 switches on the last setting alone.
        alwaysUseNote = settings / 100;
        choose_price_type_front = settings / 10 % 10;
        block_zero_sale = settings % 10;
        const bool combo = goods == 1 || goods == 2;
        menu_struct entry = item(700, combo ? "Обед" : "Чай", goods == 2 ? 0 : 150);
        entry.complex = combo ? 1 : 0;
        // Installed for all rows, but only an entry marked as a combo asks it.
        show_combo_form_slot = two_parts;
        QVERIFY(database.exec("INSERT INTO s_note (id, name, itemid) VALUES (1, 'X', 700)"));
        QVERIFY(database.exec("INSERT INTO s_prices_types (id, name) VALUES (1, 'Оптовая')"));
        if (goods == 3)
            QVERIFY(database.exec("INSERT INTO r_prices_types (id, itemid, pricetypeid, price, dt) VALUES (1, 700, 1, "
                                  "120, '2020-01-01 00:00:00')"));
        for (const TPromptAnswer &answer : answers)
            seam.queue(answer);
        TFM_SALES form;
        prepare_menu(form, 530, 540, {entry});
        form.menu_buttons().first()->click();
        // Compares the rows of the chooser itself. When no picker came up both sides are empty, so
        // this also proves that none was shown.
        QCOMPARE(prompt_text(seam, "picker"), picker);
        QCOMPARE(int(form.order_table.size()), line_name.isEmpty() ? 0 : 1);
        // With no line there is nothing more to compare, and asking an empty table for its first
        // line would fail.
        if (line_name.isEmpty())
            return;
        const order_table_struct &line = form.order_table.first();
        QCOMPARE(line.item_name, line_name);
        QCOMPARE(line.price, price);
        QCOMPARE(line.complex_array.size(), combo ? 2 : 0);
        for (int i = 0; i < line.complex_array.size(); ++i) {
            // The stub gave the parts no position, so 0 and 1 show that the screen numbered them
            // in the dialog's order.
            QCOMPARE(line.complex_array[i].pos_id, i);
            QCOMPARE(line.complex_array[i].item_id, 701 + i);
        }
    }

    // The customer display's second text of a new line, with the number format's separator.
    void display_text_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        for (const QString &kind : TestDatabase::kinds()) {
            // Count and sum carry two decimals and the price does not: 2 typed on the keypad,
            // times 150, makes 300. The separator has to be used in both numbers.
            TestDatabase::newRow(kind, "point") << "." << "2.00x150=300.00";
            TestDatabase::newRow(kind, "comma") << "," << "2,00x150=300,00";
        }
    }
    void display_text()
    {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        displ_b = 1;
        // Makes the touch ask for a count, so that the 2 queued below is used and the sum differs
        // from the price.
        askCount = 1;
        format_settings.decimal_separator = separator.front();
        QStringList shown;
        // Refers to a local list, which is why cleanup() removes the slot. One call adds three
        // strings, so a second call would make the comparison below fail.
        show_on_display_slot = [&shown](const QString &first, const QString &second, int two_rows) {
            shown << first << second << QString::number(two_rows);
        };
        seam.queue(TPromptAnswer::typed("2"));
        TFM_SALES form;
        prepare_menu(form, 530, 540, {item(700, "Чай", 150)});
        form.menu_buttons().first()->click();
        QCOMPARE(shown, (QStringList{"Чай", text, "0"}));
    }

    // Notes on the selected line: from the list (removed, twice), typed by hand (closed empty), and the refusals.
    void notes_data()
    {
        QTest::addColumn<QString>("kind");
        // Picks the line the buttons act on; a saved line, a combo and a missing line are refused,
        // and an item without notes has nothing to offer.
        QTest::addColumn<int>("line");           // 0 new, 1 saved, 2 combo, 3 none, 4 of an item without notes
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QList<TPromptAnswer>>("answers");
        QTest::addColumn<QString>("line_name");
        QTest::addColumn<QString>("message");
        const auto chosen = [](int row) { return TPromptAnswer::chosen(row); };
        const QStringList list = {"btn_note"};
        const QStringList twice = {"btn_note", "btn_note"};
        for (const QString &kind : TestDatabase::kinds()) {
            // Row 0 removes notes, 1 is X and 2 is Y. Y is stored for item 0 and still offered for
            // item 700, so a note without an item suits any goods.
            TestDatabase::newRow(kind, "a note") << 0 << list << QList<TPromptAnswer>{chosen(2)} << "Чай(Y)"
                                                 << QString();
            // The second press adds to the notes and does not replace them, even when the same one
            // is chosen.
            TestDatabase::newRow(kind, "the same note twice") << 0 << twice
                                                              << QList<TPromptAnswer>{chosen(1), chosen(1)}
                                                              << "Чай(X, X)" << QString();
            // Row 0 takes off the note from the first press and restores the bare name.
            TestDatabase::newRow(kind, "notes removed") << 0 << twice << QList<TPromptAnswer>{chosen(1), chosen(0)}
                                                        << "Чай" << QString();
            TestDatabase::newRow(kind, "the chooser closed") << 0 << list << QList<TPromptAnswer>{TPromptAnswer::no()}
                                                             << "Чай" << QString();
            TestDatabase::newRow(kind, "a manual note") << 0 << QStringList{"pnl_manual_note"}
                                                        << QList<TPromptAnswer>{TPromptAnswer::typed("Z")} << "Чай(Z)"
                                                        << QString();
            // Closing the keypad of a manual note is no mere cancel: the X chosen before it is
            // gone as well. Closing the note list, two rows up, leaves the line alone.
            TestDatabase::newRow(kind, "a manual note closed empty")
                << 0 << QStringList{"btn_note", "pnl_manual_note"}
                << QList<TPromptAnswer>{chosen(1), TPromptAnswer::no()} << "Чай" << QString();
            // No answer is queued, as the refusal has to come before the list opens. The same goes
            // for the combo, the missing line and the item without notes.
            TestDatabase::newRow(kind, "a saved line") << 1 << list << QList<TPromptAnswer>{} << "Чай"
                                                       << "Позиция сохранена, установить примечание невозможно!";
            TestDatabase::newRow(kind, "a combo line") << 2 << QStringList{"pnl_manual_note"}
                                                       << QList<TPromptAnswer>{} << "Чай"
                                                       << "Нельзя установить примечание к комбо!";
            TestDatabase::newRow(kind, "no line") << 3 << list << QList<TPromptAnswer>{} << QString()
                                                  << "Не выбрана позиция!";
            TestDatabase::newRow(kind, "an item without notes") << 4 << list << QList<TPromptAnswer>{} << "Чай"
                                                                << "Нет примечаний!";
        }
    }
    void notes()
    {
        QFETCH(int, line);
        QFETCH(QStringList, buttons);
        QFETCH(QList<TPromptAnswer>, answers);
        QFETCH(QString, line_name);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(database.exec("INSERT INTO s_note (id, name, itemid) VALUES (1, 'X', 700), (2, 'Y', 0)"));
        for (const TPromptAnswer &answer : answers)
            seam.queue(answer);
        TFM_SALES form;
        if (line != 3) {
            // Item 799 has no note of its own. Y would still be offered for it, so the notes are
            // deleted further down for this case.
            order_table_struct held = OrderFixture::line(line == 4 ? 799 : 700, 1, 150, "Чай");
            held.status = line == 1 ? 1 : 0;
            held.complex = line == 2 ? 1 : 0;
            form.order_table.append(held);
            // The buttons work on the selected row of the grid, so the line has to be put into the
            // grid before a row can be selected.
            form.fill_order_grid();
            main_part<QTableWidget>("order_grid", &form)->selectRow(0);
        }
        if (line == 4)
            QVERIFY(database.exec("DELETE FROM s_note"));
        for (const QString &button : buttons)
            main_part<TBigButton>(qPrintable(button), &form)->click();
        // The case without a line has no first line to read, and its name column is empty for that
        // reason.
        if (!line_name.isEmpty())
            QCOMPARE(form.order_table.first().item_name, line_name);
        if (!message.isEmpty())
            QVERIFY2(shown_with(seam, message), qPrintable(message));
    }

    // "Материалы" on the selected line: refusals, and a service taking what the dialog chose.
    void materials_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("line");   // 0 service, 1 combo, 2 goods, 3 a service closed without materials
        QTest::addColumn<QString>("line_name");
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "a service") << 0 << "Стрижка(A,B)" << QString();
            TestDatabase::newRow(kind, "a combo") << 1 << "Стрижка"
                                                  << "Вы пытаетесь добавить материалы в комбо позицию...";
            TestDatabase::newRow(kind, "goods") << 2 << "Стрижка" << "Материалы можно добавить только в услугу...";
            TestDatabase::newRow(kind, "closed without materials") << 3 << "Стрижка" << QString();
        }
    }
    void materials()
    {
        QFETCH(int, line);
        QFETCH(QString, line_name);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        // Stays 0 unless the dialog opens, which is how the refusals for a combo and for goods are
        // told from a dialog that was closed.
        double offered = 0;
        show_materials_form_slot = [&offered, line](const order_header_struct &, int, complex_array_type &parts,
                                                    double service_price) {
            // Kept before anything else, because the call to two_parts below writes into the same
            // parameter.
            offered = service_price;
            if (line == 3)
                return false;
            complex_array_type chosen;
            // Only the parts matter here. The price and quantity both land in service_price, a
            // local copy that nothing reads afterwards.
            two_parts(0, QString(), order_header_struct(), chosen, service_price, service_price);
            // Appended to the parts handed in, not put in their place. This line starts without
            // any, so it ends with A and B.
            parts += chosen;
            return true;
        };
        TFM_SALES form;
        order_table_struct held = OrderFixture::line(700, 1, 1000, "Стрижка");
        held.isservice = line == 2 ? 0 : 1;
        // The combo case is marked as a service too, so its refusal shows that being a combo
        // counts even for a line that could otherwise take materials.
        held.complex = line == 1 ? 1 : 0;
        form.order_table.append(held);
        recalc_order(form.order_header, form.order_table, false);
        form.fill_order_grid();
        main_part<QTableWidget>("order_grid", &form)->selectRow(0);
        main_part<TBigButton>("btn_materials", &form)->click();
        const order_table_struct &service = form.order_table.first();
        QCOMPARE(service.item_name, line_name);
        QCOMPARE(form.was_modyfied_t, line == 0);
        // The dialog is offered the service's own price, 1000, in the two cases where it opens.
        QCOMPARE(offered, line == 0 || line == 3 ? 1000.0 : 0.0);
        if (line == 0) {
            // A service that took materials has the new name in prot_item_name too, and complex
            // goes from 0 to 1. The same line would then be refused as a combo.
            QCOMPARE(service.prot_item_name, line_name);
            QCOMPARE(service.complex, 1);
            QCOMPARE(service.complex_array.size(), 2);
            QCOMPARE(service.complex_array[1].pos_id, 1);
        }
        if (!message.isEmpty())
            QVERIFY2(shown_with(seam, message), qPrintable(message));
    }

    // With askCount a scan whose quantity keypad was closed still sells one piece.
    void scan_quantity_closed_data() { TestDatabase::addKinds(); }
    void scan_quantity_closed()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        use_items_as_menu = true;
        askCount = 1;
        QVERIFY(database.exec("INSERT INTO s_items (id, name, search_item_name, isgroup, parentid, price, i_useInMenu, "
                              "mark_deleted, mainShtrih, weight, complex, isservice, i_printer) VALUES (801, 'Вода', "
                              "'ВОДА', 0, 0, 50, 1, 0, '4600001', 0, 0, 0, 0)"));
        // Closes the count keypad, the answer that adds no line when an item was touched and not
        // scanned.
        seam.queue(TPromptAnswer::no());
        TFM_SALES form;
        auto *field = main_part<QLineEdit>("edt_shtrih", &form);
        field->setText("4600001");
        emit field->returnPressed();
        use_items_as_menu = false;
        // Shows that the keypad really came up: without one the text would be empty. Otherwise a
        // screen that skipped the question would also end with a count of 1.
        QCOMPARE(prompt_text(seam, "keypad"), QString("0"));
        QCOMPARE(form.order_table.size(), 1);
        QCOMPARE(form.order_table.first().count, 1.0);
    }

    // A scan not found asks the global catalogue when the point searches it; a created item reloads the menu.
    void global_search_data()
    {
        QTest::addColumn<QString>("kind");
        // An empty field makes the button open the keypad; a filled one is looked up directly.
        QTest::addColumn<QString>("typed");   // the field's text, empty for the keypad
        QTest::addColumn<QList<TPromptAnswer>>("answers");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("entries");     // the menu's entries afterwards
        for (const QString &kind : TestDatabase::kinds()) {
            // The created item joins the menu, which grows from 1 entry to 2, but it is not put on
            // the order. It would take a second scan to sell it.
            TestDatabase::newRow(kind, "not found and created") << "999" << QList<TPromptAnswer>{} << true
                                                                << QStringList{"999"} << 2;
            TestDatabase::newRow(kind, "not found, nothing created") << "999" << QList<TPromptAnswer>{} << false
                                                                     << QStringList{"999"} << 1;
            // created is true here to no effect: a barcode found locally must not reach the global
            // catalogue, so nothing is asked and the menu keeps its one entry.
            TestDatabase::newRow(kind, "found") << "4600001" << QList<TPromptAnswer>{} << true << QStringList{}
                                                << 1;
            TestDatabase::newRow(kind, "the keypad closed") << QString() << QList<TPromptAnswer>{TPromptAnswer::no()}
                                                            << true << QStringList{} << 1;
        }
    }
    void global_search()
    {
        QFETCH(QString, typed);
        QFETCH(QList<TPromptAnswer>, answers);
        QFETCH(bool, created);
        QFETCH(QStringList, asked);
        QFETCH(int, entries);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(database.applySchema({"s_time_price", "t_time_price_ap", "t_time_price_items"}));
        use_items_as_menu = true;
        search_in_global = true;
        const QString insert = "INSERT INTO s_items (id, name, search_item_name, isgroup, parentid, price, "
                               "i_useInMenu, mark_deleted, mainShtrih, weight, complex, isservice, i_printer) VALUES "
                               "(?, ?, ?, 0, 0, 50, 1, 0, ?, 0, 0, 0, 0)";
        QVERIFY(database.exec(insert, {801, "Вода", "ВОДА", "4600001"}));
        QStringList barcodes;
        // Stands in for the catalogue. It records each question and, when the row says so, inserts
        // an item with the scanned barcode before answering true. It answers false if nothing was
        // created or the insert failed.
        check_unknown_barcode_slot = [&](const QString &barcode) {
            barcodes << barcode;
            return created && database.exec(insert, {802, "Сок", "СОК", barcode});
        };
        for (const TPromptAnswer &answer : answers)
            seam.queue(answer);
        TFM_SALES form;
        form.findChild<QScrollArea *>("div_menu")->setFixedSize(530, 540);
        // Reads the top level from the database, unlike the tests that fill menu_store by hand, so
        // that a reload after the scan has a real starting point of one entry.
        form.menu().menu_sql(form.menu_store, 0, form.first_no, form.now_page, QString());
        form.initBlockMenu();
        auto *field = main_part<QLineEdit>("edt_shtrih", &form);
        field->setText(typed);
        main_part<TBigButton>("btn_shtrih", &form)->click();
        // Put back before the comparisons, since a failed one returns from the test at once. The
        // slot goes too, as it refers to local variables.
        use_items_as_menu = false;
        search_in_global = false;
        check_unknown_barcode_slot = nullptr;
        QCOMPARE(barcodes, asked);
        QCOMPARE(int(form.menu_store.size()), entries);
        QCOMPARE(int(form.order_table.size()), typed == "4600001" ? 1 : 0);
    }

    // The hot key of the list pick adds the selected row of the list.
    void list_pick_by_hot_key_data() { TestDatabase::addKinds(); }
    void list_pick_by_hot_key()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        // The binding ties F5 to the action of a double click in the list. It is inserted before
        // the form is built, so that the form can find it.
        QVERIFY(database.exec("INSERT INTO c_key_bindings (key_name, key_value, key_system, form, action) VALUES "
                              "('F5', 'F5', '116', 'sales_form', 'gridListMenuDblClickCell')"));
        // Starts the screen in the list view, where a row can be selected.
        menuType = 1;
        TFM_SALES form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The level the shown screen loaded gives way to the list's entries.
        form.menu_store = {item(700, "Чай", 150), item(701, "Кофе", 300)};
        // Rebuilds the list from the two entries just set; without it the grid would still hold
        // the rows of the loaded level.
        form.construct_menu_list();
        // Row 0 holds the headings, so row 2 is the second entry, Кофе. A pick that ignored the
        // selection and took the first entry would give Чай.
        main_part<QTableWidget>("gridListMenu", &form)->setCurrentCell(2, 0);
        // A real key press goes to the widget with the focus, so the event is sent there; the form
        // takes it when nothing has the focus.
        QWidget *receiver = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(receiver, Qt::Key_F5);
        QCOMPARE(form.order_table.size(), 1);
        QCOMPARE(form.order_table.first().item_name, QString("Кофе"));
    }
};

// Supplies the program's main function for this class. The moc output follows it because the class
// with Q_OBJECT is defined in this source file.
KUMBREX_TEST_MAIN(TestSalesMenu)
#include "tst_sales_menu.moc"
