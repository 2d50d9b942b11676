// The order screen offscreen: opening per mode and its restrictions, the result, leaving it with and without the
// right, its keys, the grid and the button layout, driven by the components' object names.
#include "MainWindowParts.h"
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Schema the screen needs on top of the fixture's own; prepare_point applies it before a test
// opens the form.
const QStringList screen_tables = {"t_employee_front_rights", "chat", "s_prices_types", "t_menu_items",
                                   "d_stop_list", "s_shtrih", "c_key_bindings"};
// The stored hash of the point password "1234".
const QString hash1234 = QStringLiteral("e061091dc380b1cf5979e7365282270b");
// leave_refused looks for this string among the recorded prompts, to tell the password question
// for leaving an order from other messages.
const QString leave_title = QStringLiteral("Введите пароль для \"Закрытие открытого счета\"");

// open_order is 0, so a plain 0 in the state column of modes_data means an open order.
enum order_state { open_order, printed_order, paid_order };

// An order of two lines saved by the store, then marked printed or paid.
int saved_order(OrderFixture &fixture, TestDatabase &database, int state)
{
    order_header_struct header = OrderFixture::header();
    // Arguments run item, count, price, name, so the lines are worth 1.5 × 120 = 180 and 2 × 40 =
    // 80. modes() later reads the second name back from the grid.
    order_table_type lines = {OrderFixture::line(500, 1.5, 120, "Суп"), OrderFixture::line(501, 2, 40, "Чай")};
    const int id = fixture.save(header, lines);
    // The state is written straight into d_order after the save, so all states share one way of
    // storing the order. An id of 0 skips the update and goes back to the caller, which checks it.
    if (id != 0 && state == printed_order)
        database.exec("UPDATE d_order SET printed=1 WHERE id=?", {id});
    // Only closed is set and printed is left alone, so the paid row in modes_data shows that
    // closed by itself brings the restrictions.
    if (id != 0 && state == paid_order)
        database.exec("UPDATE d_order SET closed=1 WHERE id=?", {id});
    return id;
}

// Looking parts up as plain QWidget lets one list of names mix buttons, fields, labels and panels.
QWidget *part(QWidget *form, const QString &name)
{
    return main_part<QWidget>(qPrintable(name), form);
}

// A cell without an item reads as an empty string, so comparing with QString() accepts both a
// missing item and a blank one.
QString cell(QWidget *form, int row, int column)
{
    const QTableWidgetItem *item = main_part<QTableWidget>("order_grid", form)->item(row, column);
    return item ? item->text() : QString();
}

// Unlike cell(), this needs an item at the position. The size is in pixels; Qt returns -1 here for
// a font that was set in points.
int cell_font(QWidget *form, int row, int column)
{
    return main_part<QTableWidget>("order_grid", form)->item(row, column)->font().pixelSize();
}

// Compares whole strings, not fragments, with the text and the caption of each recorded prompt.
// The record accumulates, so a check that something was not shown needs seam.shown cleared first.
bool shown_with(const TPromptSeam &seam, const QString &text)
{
    for (const TPromptShown &shown : seam.shown)
        if (shown.text == text || shown.caption == text)
            return true;
    return false;
}

// Builds a line in memory only. The sum is the raw product, not rounded, so the grid test sees how
// the form itself formats numbers. Status 0 is the default and shows as "*" in the grid; status 1
// leaves that cell blank.
order_table_struct unsaved_line(double count, double price, int status = 0)
{
    order_table_struct line = OrderFixture::line(500, count, price, "Суп");
    line.sum = count * price;
    line.status = status;
    return line;
}

}

// QtTest calls a slot's _data function first and then the slot once per row, with cleanup() after
// each row. The tests steer the form largely through program-wide globals and registry values, so
// whatever a test sets there has to be undone before the next row.
class TestSalesForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestModules> modules;

    // The fixture's point with the screen's tables and an open shift, at this interface.
    static bool prepare_point(TestDatabase &database, OrderFixture &fixture, int interface)
    {
        // The shift is opened only once the tables are in place, and the interface is switched
        // last, so a failed preparation leaves current_interface as it was. Callers wrap this in
        // QVERIFY to stop at that point.
        if (!database.applySchema(screen_tables) || !fixture.open_shift())
            return false;
        current_interface = interface;
        return true;
    }

private slots:
    // Runs once before the first test; the modules are then shared by all tests and database kinds
    // until cleanupTestCase().
    void initTestCase()
    {
        modules = std::make_unique<TestModules>();
        register_work_base_slots();
    }

    // Destroys the modules at the end of the run itself instead of leaving them to the destruction
    // of the test object.
    void cleanupTestCase() { modules.reset(); }

    // QtTest runs this after every row, also when a QVERIFY has returned early from the test body,
    // so settings are restored here and not at the end of each test. A new global changed by a
    // test should be added to the list.
    void cleanup()
    {
        show_modal = false;
        use_items_as_menu = false;
        use_chat = false;
        waitercantakepayment = 0;
        search_in_menu = 0;
        useChangePrice = 0;
        HideGuest = false;
        cash_client_id = 0;
        point_service_percent = 0;
        use_service_percent = 0;
        sell_price_id = 0;
        // result() and buttons() write these values. They are deleted rather than set to "0", so
        // the next row starts with the value absent.
        delete_registry_value("dont_close_waiter_form");
        delete_registry_value("doc_request");
        delete_registry_value("master_print_order");
        delete_registry_value("search_client_by_bc");
    }

    // What each mode leaves enabled, hidden and read-only; a paid order is treated as a printed one.
    void modes_data()
    {
        QTest::addColumn<QString>("kind");
        // Selects the way of opening: 0 calls init_form, -1 calls init_form_request, and a
        // positive number calls init_form_show with that mode and also serves as the interface.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("read_only");
        // Parts that must stay usable, which guards against a mode restricting more than it
        // should.
        QTest::addColumn<QStringList>("kept");
        const QStringList cashier_disabled = {"btn_client", "btn_shtrih", "btn_table", "btn_guest_count",
                                              "btn_discount", "btn_service", "btn_pay", "btn_back", "btn_search",
                                              "btn_code_search", "btn_print", "edt_search"};
        const QStringList cashier_hidden = {"btn_repeat", "btn_delete", "btn_back", "btn_note", "div_tab",
                                            "btn_more_edits", "panel_right"};
        // The restrictions of an open order; the printed row appends to this list and to the next
        // one, so a name added here applies to both.
        const QStringList admin_disabled = {"btn_shtrih", "btn_pay", "btn_search", "edt_search", "btn_code_search"};
        const QStringList admin_hidden = {"btn_repeat", "pnl_manual_note", "btn_change_price", "btn_change_quantity",
                                          "btn_manual_service", "btn_manual_discount", "btn_note", "div_tab"};
        const QStringList waiter_disabled = {"btn_client", "btn_shtrih", "btn_table", "btn_guest_count",
                                             "btn_discount", "btn_service", "btn_search", "btn_code_search",
                                             "edt_search"};
        // btn_pay_off has to stay last: the row for a waiter who may take payment uses mid(0, 8),
        // which keeps the first eight names and drops this ninth one.
        const QStringList waiter_hidden = {"btn_pay", "btn_repeat", "btn_delete", "btn_note", "btn_print", "div_tab",
                                           "btn_more_edits", "panel_right", "btn_pay_off"};
        // Shared by the rows that open an unrestricted order: new, from a request, and open for
        // the waiter.
        const QStringList open = {"btn_client", "btn_shtrih", "edt_shtrih", "edt_client", "btn_table",
                                  "btn_delete", "btn_more_edits", "panel_right", "btn_repeat", "btn_note"};
        // newRow fills the kind column itself, so the values streamed here begin with mode. Each
        // case is repeated for every database kind.
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "new order") << 0 << 0 << QStringList() << QStringList() << QStringList()
                                                    << open;
            TestDatabase::newRow(kind, "request with an item missing from the menu")
                << -1 << 0 << QStringList() << QStringList() << QStringList() << open;
            // The state is 0, so the cashier's restrictions come from mode 2 alone and apply to an
            // open order as well.
            TestDatabase::newRow(kind, "cashier") << 2 << 0 << cashier_disabled << cashier_hidden
                                                  << QStringList{"edt_shtrih", "edt_client"}
                                                  << QStringList{"btn_exit", "btn_order_note"};
            TestDatabase::newRow(kind, "waiter, open") << 3 << 0 << QStringList() << QStringList() << QStringList()
                                                       << open;
            TestDatabase::newRow(kind, "waiter, printed")
                << 3 << int(printed_order) << waiter_disabled << waiter_hidden
                << QStringList{"edt_client", "edt_shtrih"} << QStringList{"btn_exit"};
            // Same as the printed row except that btn_pay_off moves from the hidden list to the
            // kept one, because the test body sets waitercantakepayment for a paid order.
            TestDatabase::newRow(kind, "waiter, paid, may take payment")
                << 3 << int(paid_order) << waiter_disabled << QStringList(waiter_hidden.mid(0, 8))
                << QStringList{"edt_client", "edt_shtrih"} << QStringList{"btn_exit", "btn_pay_off"};
            TestDatabase::newRow(kind, "hall administrator, open")
                << 5 << 0 << admin_disabled << admin_hidden << QStringList{"edt_shtrih"}
                << QStringList{"btn_client", "btn_table", "edt_client", "panel_right", "btn_delete",
                               "btn_more_edits"};
            // Printing adds five disabled buttons, three hidden parts and a read-only edt_client
            // to what the open order already restricts; btn_client and btn_table move from kept to
            // disabled.
            TestDatabase::newRow(kind, "hall administrator, printed")
                << 5 << int(printed_order)
                << admin_disabled + QStringList{"btn_table", "btn_guest_count", "btn_discount", "btn_service",
                                                "btn_client"}
                << admin_hidden + QStringList{"panel_right", "btn_delete", "btn_more_edits"}
                << QStringList{"edt_shtrih", "edt_client"} << QStringList{"btn_exit"};
        }
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(int, state);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, read_only);
        QFETCH(QStringList, kept);
        ORDER_FIXTURE_OPEN();
        // Modes 0 and -1 are not interfaces, so new orders and requests are opened in the sales
        // interface, 4.
        QVERIFY(prepare_point(database, fixture, mode > 0 ? mode : 4));
        // Set before the form is created, and only for the paid row; the printed waiter row runs
        // with 0 and expects btn_pay_off hidden.
        waitercantakepayment = state == paid_order ? 1 : 0;
        TFM_SALES form;
        if (mode == 0) {
            QVERIFY(form.init_form(true, false));
            QCOMPARE(form.order_header.guest_count, 1);
        } else if (mode == -1) {
            // Item 500 is made a sellable menu item at 120, while 999 is left without a matching
            // setup. The request asks for two of the first and one of the second.
            use_items_as_menu = true;
            QVERIFY(database.exec("UPDATE s_items SET i_useInMenu=1, mark_deleted=0, price=120 WHERE id=500"));
            QVERIFY(form.init_form_request(0, 77, {{500, 2}, {999, 1}}, "позвонить"));
            // The unknown item keeps its line instead of being dropped: it gets a placeholder name
            // and item_id 0. The found one is priced from s_items, 2 × 120 = 240.
            QCOMPARE(form.order_table.size(), 2);
            QCOMPARE(form.order_table[0].item_name, QString("Суп"));
            QCOMPARE(form.order_table[0].sum, 240.0);
            QCOMPARE(form.order_table[1].item_name, QString("НОМЕНКЛАТУРА НЕ НАЙДЕНА!"));
            QCOMPARE(form.order_table[1].item_id, 0);
            // The note starts with the request's number, and the comment passed to
            // init_form_request follows on a new line; the label below repeats the same text.
            QCOMPARE(form.order_header.note, QString("Заявка № 77\r\nпозвонить"));
            QCOMPARE(main_part<QLabel>("lbl_order_inf", &form)->text(),
                     QString("Новый счет Примечание: Заявка № 77\r\nпозвонить"));
            // The order was filled by the program and nothing is saved yet, so header and lines
            // must both count as modified from the start.
            QVERIFY(form.was_modyfied_h && form.was_modyfied_t);
            // The calculator shows the screen's total on its label.
            QCOMPARE(form.order_header.total_sum, 240.0);
            QCOMPARE(main_part<QLabel>("lbl_total_sum", &form)->text(), format_number("240"));
        } else {
            const int id = saved_order(fixture, database, state);
            // An id of 0 stops the row here with the fixture's error, before the form is asked to
            // show an order that does not exist.
            QVERIFY2(id > 0, qPrintable(fixture.error()));
            QVERIFY(form.init_form_show(id, mode, QString()));
            QCOMPARE(form.order_table.size(), 2);
            QCOMPARE(cell(&form, 1, 1), QString("Чай"));
            // Viewing a stored order leaves a journal entry with the order's number.
            QVERIFY(OrderFixture::journal(3).contains("Просмотр счета №" + QString::number(id) + " - Иванова"));
        }
        // isEnabled() is also false when a parent is disabled, so a part passes whether it or its
        // panel was switched off.
        for (const QString &name : disabled)
            QVERIFY2(!part(&form, name)->isEnabled(), qPrintable(name + " is enabled"));
        // The form is never shown in this test, so isVisible() would be false for everything.
        // isHidden() reports a part's own hidden state; a child of a hidden panel does not count
        // as hidden, which is why panels are listed by name.
        for (const QString &name : hidden)
            QVERIFY2(part(&form, name)->isHidden(), qPrintable(name + " is shown"));
        for (const QString &name : read_only)
            QVERIFY2(main_part<QLineEdit>(qPrintable(name), &form)->isReadOnly(), qPrintable(name + " is editable"));
        for (const QString &name : kept) {
            QWidget *widget = part(&form, name);
            const auto *field = qobject_cast<QLineEdit *>(widget);
            // False only for a read-only edt_shtrih. Other fields, edt_client among them, are
            // checked here just for being enabled and not hidden.
            const bool editable = !field || name != "edt_shtrih" || !field->isReadOnly();
            QVERIFY2(widget->isEnabled() && !widget->isHidden() && editable, qPrintable(name + " is restricted"));
        }
    }

    // One screen at a time, the global only while it exists; the result and close_waiter by how it was left.
    void result_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("interface");
        QTest::addColumn<QString>("button");
        // Written as text to the registry value dont_close_waiter_form before the screen opens.
        QTest::addColumn<QString>("dont_close");
        // Whether the call returns the order's id; otherwise 0 is expected.
        QTest::addColumn<bool>("gives_id");
        QTest::addColumn<bool>("close_waiter");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "sales, new order") << 4 << "btn_exit" << "0" << false << false;
            TestDatabase::newRow(kind, "waiter exit") << 3 << "btn_exit" << "0" << true << true;
            // Differs from the row above only in the registry value: the id still comes back, but
            // the caller is not told to close the waiter screen.
            TestDatabase::newRow(kind, "waiter exit, waiter screen kept") << 3 << "btn_exit" << "1" << true << false;
            TestDatabase::newRow(kind, "waiter back") << 3 << "btn_back" << "0" << true << false;
            TestDatabase::newRow(kind, "cashier view") << 2 << "btn_exit" << "0" << true << false;
        }
    }
    void result()
    {
        QFETCH(int, interface);
        QFETCH(QString, button);
        QFETCH(QString, dont_close);
        QFETCH(bool, gives_id);
        QFETCH(bool, close_waiter);
        TEST_DATABASE_OPEN(database);
        OrderFixture fixture(database);
        QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));
        QVERIFY(prepare_point(database, fixture, interface));
        // Gives the employee can_delete_row, in contrast to leave_refused(), which adds no such
        // right and sets a password instead.
        QVERIFY(database.exec("INSERT INTO t_employee_front_rights (id,empid,can_delete_row) VALUES (1,?,1)",
                              {OrderFixture::employee}));
        set_registry_value("dont_close_waiter_form", dont_close);
        // Interface 4 opens a new order, which has no id to return; the others open a saved order
        // of two lines.
        const int id = interface == 4 ? 0 : saved_order(fixture, database, open_order);
        // Starts as the opposite of the expected flag. Where false is expected it begins as true,
        // so the failed opening below must actively reset it; from there the real opening starts
        // with false in all rows.
        bool waiter = !close_waiter;
        // No order has this id, so the opening must fail with 0 and leave no global form behind.
        QCOMPARE(show_sales_form(3, waiter, 987654), 0);
        QVERIFY(!waiter);
        QVERIFY(!FM_SALES);

        show_modal = true;
        // Three values tell the outcomes apart: -1 if the driver never ran, -2 if the global was
        // not the open window, and 0 if a second opening was turned down.
        int second = -1;
        // Has to exist before the call below, which does not return until the window is closed;
        // the function runs while the window is open and closes it by clicking the row's button.
        ModalDriver<TFM_SALES> driver("FM_SALES", [&](TFM_SALES *window) {
            bool other = true;
            second = FM_SALES == window ? show_sales_form(0, other) : -2;
            main_part<QPushButton>(qPrintable(button), window)->click();
        });
        const int answer = show_sales_form(interface == 4 ? 0 : interface, waiter, id);
        QCOMPARE(driver.seen, QString("FM_SALES"));
        QCOMPARE(second, 0);
        QVERIFY(!FM_SALES);
        // Both outputs are checked after the window is gone: the return value carries the order,
        // the reference argument the fate of the waiter screen.
        QCOMPARE(answer, gives_id ? id : 0);
        QCOMPARE(waiter, close_waiter);
    }

    // A new order opened at a table takes the table's name and, unless it is -1, its service percent.
    void table_at_opening_data()
    {
        QTest::addColumn<QString>("kind");
        // Stored as the table's servicepercent; the next column is what the order's header must
        // end up with.
        QTest::addColumn<int>("table_service");
        QTest::addColumn<int>("service_percent");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "the table's own percent") << 15 << 15;
            TestDatabase::newRow(kind, "the interface's default") << -1 << 10;
        }
    }
    void table_at_opening()
    {
        QFETCH(int, table_service);
        QFETCH(int, service_percent);
        TEST_DATABASE_OPEN(database);
        OrderFixture fixture(database);
        QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));
        QVERIFY(prepare_point(database, fixture, 3));
        QVERIFY(database.exec("INSERT INTO s_objects (id,name,servicepercent) VALUES (4,'Терраса 1',?)",
                              {table_service}));
        // The fallback for a table with -1, giving 10; a table with 15 must override it.
        point_service_percent = 10;
        show_modal = true;
        QString table;
        // Neither expected percent is -5, so a driver that never ran cannot pass for a right
        // result.
        int percent = -5;
        int object = 0;
        // The values are copied out while the window is open, since the form cannot be read once
        // show_sales_form has returned.
        ModalDriver<TFM_SALES> driver("FM_SALES", [&](TFM_SALES *window) {
            table = main_part<QLineEdit>("edt_table", window)->text();
            percent = window->order_header.service_percent;
            object = window->order_header.object_id;
            window->close_form(8);
        });
        bool waiter = false;
        // The last argument is the id of the table inserted above. The order is never saved, so
        // the call returns 0.
        QCOMPARE(show_sales_form(0, waiter, 0, 4), 0);
        QCOMPARE(driver.seen, QString("FM_SALES"));
        QCOMPARE(object, 4);
        QCOMPARE(table, QString("Терраса 1"));
        QCOMPARE(percent, service_percent);
    }

    // A new order's header for each interface.
    void header_defaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("interface");
        QTest::addColumn<int>("use_service");
        QTest::addColumn<int>("service_percent");
        QTest::addColumn<int>("employee");
        // The point's percent is 10 throughout. Interface 4 takes it only with use_service_percent
        // set, interfaces 3 and 11 take it even with 0, and interface 6 gets 0 although the
        // setting is on.
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "waiter") << 3 << 0 << 10 << OrderFixture::employee;
            TestDatabase::newRow(kind, "sales with the point's service") << 4 << 1 << 10 << OrderFixture::employee;
            TestDatabase::newRow(kind, "sales without service") << 4 << 0 << 0 << OrderFixture::employee;
            TestDatabase::newRow(kind, "salon: the master is chosen") << 6 << 1 << 0 << 0;
            TestDatabase::newRow(kind, "tariff tables") << 11 << 0 << 10 << OrderFixture::employee;
        }
    }
    void header_defaults()
    {
        QFETCH(int, interface);
        QFETCH(int, use_service);
        QFETCH(int, service_percent);
        QFETCH(int, employee);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, interface));
        point_service_percent = 10;
        use_service_percent = use_service;
        cash_client_id = 42;
        sell_price_id = 3;
        // Hiding the guest count must not empty it: the header is still expected to hold one
        // guest.
        HideGuest = true;
        // Filled with leftovers of an earlier order to prove that the defaults replace the whole
        // header: id 9 and total 100 must become 0 and the note must be empty.
        order_header_struct header;
        header.id = 9;
        header.note = "старое";
        header.total_sum = 100;
        set_order_header_defaults(header);
        QCOMPARE(header.service_percent, service_percent);
        QCOMPARE(header.employee_id, employee);
        QCOMPARE(header.change_id, DM_BASE->get_change_id());
        // Without this the comparison above could also pass with two zeros, that is, with no open
        // shift.
        QVERIFY(header.change_id > 0);
        QCOMPARE(header.client_id, 42);
        QCOMPARE(header.type_price_id, 3);
        QCOMPARE(header.guest_count, 1);
        QCOMPARE(header.idap, OrderFixture::point);
        QCOMPARE(header.wpid, OrderFixture::workplace);
        QCOMPARE(header.id, 0);
        QCOMPARE(header.total_sum, 0.0);
        QVERIFY(header.note.isEmpty());
    }

    // Leaving an order with lines without the right: exit, the close box and Alt+F4 are refused with the message
    // and the panels come back; the right password lets each one through.
    void leave_refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        // The exit button ends the form with 8, while both window-level ways end it with
        // mr_cancel, so a caller can tell them apart.
        QTest::addColumn<int>("closed_with");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "exit") << "exit" << 8;
            TestDatabase::newRow(kind, "close box") << "close" << int(mr_cancel);
            TestDatabase::newRow(kind, "Alt+F4") << "alt+f4" << int(mr_cancel);
        }
    }
    void leave_refused()
    {
        QFETCH(QString, way);
        QFETCH(int, closed_with);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 4));
        // The point keeps only the hash, while the prompts below are answered with plain digits;
        // "1234" must match it and "0000" must not.
        QVERIFY(database.exec("UPDATE s_automated_point SET pwdDeleteFromOrder=? WHERE id=?",
                              {hash1234, OrderFixture::point}));
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        // Put straight into the form's table, so there is something to lose on leaving though the
        // database holds no such order.
        form.order_table = {unsaved_line(1, 100)};
        // A widget counts as visible only when its window is shown, so the visibility checks below
        // depend on this.
        form.show();
        const auto leave = [&] {
            if (way == "exit")
                form.btn_exitClick();
            else if (way == "close")
                form.close();
            else
                QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
        };
        // The answer is queued before leaving, because the prompt asks for it inside the leave()
        // call.
        seam.queue(TPromptAnswer::typed("0000"));
        leave();
        QVERIFY(shown_with(seam, leave_title));
        QVERIFY(shown_with(seam, "Не верный пароль!"));
        QVERIFY(form.isVisible());
        // A refused exit must not leave a result behind, or the form would look finished while
        // still open.
        QCOMPARE(form.result(), 0);
        // Checked separately from the form: the window could stay open with its panels still
        // hidden.
        QVERIFY(part(&form, "div_order_header")->isVisible());
        QVERIFY(part(&form, "div_order_body")->isVisible());
        // Drops the prompts of the refused attempt; otherwise the wrong-password message would
        // still be found after the correct password.
        seam.shown.clear();
        seam.queue(TPromptAnswer::typed("1234"));
        leave();
        QVERIFY(shown_with(seam, leave_title));
        QVERIFY(!shown_with(seam, "Не верный пароль!"));
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), closed_with);
    }

    // Quantities, prices, sums, marks and percents as the grid shows them, in their fonts; the selection kept.
    void grid()
    {
        // Set before the form is created; the cells with ordinary content are then expected at 18
        // pixels.
        sales_quantity_size = 18;
        TFM_SALES form;
        form.fill_order_grid();
        auto *grid = main_part<QTableWidget>("order_grid", &form);
        // An order without lines still gives the grid one row.
        QCOMPARE(grid->rowCount(), 1);
        // The header cell holds its markup as literal text, so the comparison covers the tags as
        // well as the words.
        QCOMPARE(main_part<QTableWidget>("order_grid_top_header", &form)->item(0, 6)->text(),
                 QString("<P align=\"left\"><FONT size=\"10\" color=\"#8C8C8C\">Скидка<BR>Сервис</FONT></P>"));

        // In binary 0.1 + 0.2 is slightly above 0.3, so the price cell proves rounding for
        // display: it must read "0.3". The discount sum 12.346 likewise becomes 12.35, while 6.2
        // gets no padding zero.
        order_table_struct weighed = unsaved_line(1.5, 0.1 + 0.2);
        weighed.discount_percent = 10;
        weighed.discount_sum = 12.346;
        weighed.service_percent = 5;
        weighed.service_sum = 6.2;
        // One row for each special case: fractional with discount and service, status 1, a
        // negative quantity, and an amount too long for the normal font.
        form.order_table = {weighed, unsaved_line(2, 40, 1), unsaved_line(-0.5, 120), unsaved_line(1, 1000000)};
        form.fill_order_grid();
        QCOMPARE(grid->rowCount(), 4);
        // Fractions are shown with three decimals and whole quantities with none: 1.5 becomes
        // "1.500" and 2 stays "2".
        const QStringList counts = {"1.500", "2", "-0.500", "1"};
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(cell(&form, row, 0), QString::number(row + 1));
            QCOMPARE(cell(&form, row, 2), counts[row]);
            QCOMPARE(cell_font(&form, row, 1), 18);
        }
        QCOMPARE(cell(&form, 0, 3), QString("0.3"));
        // Discount and service share one cell, each as percent and sum, on two lines.
        QCOMPARE(cell(&form, 0, 6), QString("10% : 12.35\r\n5% : 6.2"));
        QCOMPARE(cell(&form, 0, 5), QString("*"));
        QCOMPARE(cell(&form, 1, 5), QString());
        QCOMPARE(cell(&form, 3, 3), QString("1000000"));
        // The seven-digit amount drops the font to 7 in the price, sum and percent columns of its
        // row; the row with price 120 keeps 18.
        QCOMPARE(cell_font(&form, 3, 3), 7);
        QCOMPARE(cell_font(&form, 3, 4), 7);
        QCOMPARE(cell_font(&form, 3, 6), 7);
        QCOMPARE(cell_font(&form, 2, 3), 18);
        QCOMPARE(grid->item(0, 4)->foreground().color(), QColor(0x47, 0x6E, 0x9A));
        QCOMPARE(grid->columnWidth(3), 55);
        QCOMPARE(grid->columnWidth(6), 80);

        // The first click gives every row the fixed height of 30. The second lets heights follow
        // the content again, so row 0 with its two-line percent cell must be taller.
        auto *fixed = main_part<QCheckBox>("chk_normal_mode", &form);
        fixed->click();
        for (int row = 0; row < 4; ++row)
            QCOMPARE(grid->rowHeight(row), 30);
        fixed->click();
        QVERIFY(grid->rowHeight(0) > 30);

        // Refilling keeps the selected index while it exists. Row 2 survives with four lines;
        // after the cut to two only rows 0 and 1 remain, so the selection is cleared to -1 rather
        // than moved.
        grid->selectRow(2);
        form.fill_order_grid();
        QCOMPARE(grid->currentRow(), 2);
        form.order_table.resize(2);
        form.fill_order_grid();
        QCOMPARE(grid->currentRow(), -1);
    }

    // Up and Down move the selection within the grid, a hot key reaches its slot, and none of them acts while a
    // field holds text; Escape never closes the screen by itself.
    void keys_data() { TestDatabase::addKinds(); }
    void keys()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 4));
        // The Escape check at the end relies on these defaults, so they are set before the form is
        // opened.
        set_default_hot_keys();
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        form.order_table = {unsaved_line(1, 10), unsaved_line(2, 20)};
        form.fill_order_grid();
        form.show();
        auto *grid = main_part<QTableWidget>("order_grid", &form);
        auto *barcode = main_part<QLineEdit>("edt_shtrih", &form);
        grid->selectRow(0);
        // Keys are sent to the form, not to the grid, so it is the form's own handling that moves
        // the selection.
        QTest::keyClick(&form, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), 1);
        // Already on the last row: the selection stays at 1 and does not wrap round to 0.
        QTest::keyClick(&form, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), 1);
        // Any text in the field is enough to hold the keys back, so Up leaves row 1 selected and
        // Escape leaves the form open until the field is cleared.
        barcode->setText("460");
        QTest::keyClick(&form, Qt::Key_Up);
        QCOMPARE(grid->currentRow(), 1);
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        barcode->clear();
        QTest::keyClick(&form, Qt::Key_Up);
        QCOMPARE(grid->currentRow(), 0);
        // Escape is the exit's hot key: with lines in the sales interface and no password set it closes with 8.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), 8);
    }

    // The buttons each interface and setting shows, the hidden groups and the barcode label.
    void buttons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("interface");
        // Empty for no setting, otherwise a registry value to switch on. "search_in_menu" is the
        // exception: it stands for the group of globals set in the test body.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "sales with requests")
                << 4 << "doc_request" << QStringList{"btn_pay", "btn_request"}
                << QStringList{"btn_back", "btn_print", "div_tab", "btn_gift", "pnl_employee", "search_panel",
                               "btn_change_price", "btn_chat_sale"};
            // Paired with the plain salon row below: on the same interface, master_print_order
            // swaps btn_pay for btn_print.
            TestDatabase::newRow(kind, "salon, the cashier takes payment")
                << 6 << "master_print_order" << QStringList{"btn_print", "pnl_employee", "btn_journal", "btn_materials"}
                << QStringList{"btn_pay", "btn_note"};
            TestDatabase::newRow(kind, "salon") << 6 << "" << QStringList{"btn_pay", "pnl_employee"}
                                                << QStringList{"btn_print", "btn_note"};
            TestDatabase::newRow(kind, "waiter") << 3 << "" << QStringList{"btn_back", "btn_print"}
                                                 << QStringList{"btn_pay", "btn_request", "div_tab"};
            TestDatabase::newRow(kind, "tariff tables") << 11 << "" << QStringList{"btn_back"}
                                                        << QStringList{"btn_print", "btn_pay"};
            TestDatabase::newRow(kind, "search, price change, chat, guests hidden")
                << 4 << "search_in_menu"
                << QStringList{"search_panel", "rgSearchType", "btn_change_price", "btn_chat_sale"}
                << QStringList{"lbl_guest_count", "edt_guest_count", "btn_guest_count"};
        }
    }
    void buttons()
    {
        QFETCH(int, interface);
        QFETCH(QString, setting);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, interface));
        // Sets several options at once, since they affect different parts of the screen and can be
        // checked on one form. The other names go to the registry unchanged.
        if (setting == "search_in_menu") {
            search_in_menu = 1;
            useChangePrice = 1;
            use_chat = true;
            HideGuest = true;
            set_registry_value("search_client_by_bc", "1");
        } else if (!setting.isEmpty()) {
            set_registry_value(setting, "1");
        }
        // Created only after the settings are in place, because the buttons are chosen from them
        // during opening.
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        form.show_btns();
        // The form is not shown, so isHidden() is used here as in modes(): it tells a part's own
        // state without needing a visible window.
        for (const QString &name : shown)
            QVERIFY2(!part(&form, name)->isHidden(), qPrintable(name + " is hidden"));
        for (const QString &name : hidden)
            QVERIFY2(part(&form, name)->isHidden(), qPrintable(name + " is shown"));
        // Only the grouped row also turns on search_client_by_bc, and only there does the field
        // ask for the client's barcode instead of the goods'.
        QCOMPARE(main_part<QLabel>("lbl_shtrih", &form)->text(),
                 QString(setting == "search_in_menu" ? "Штрих-код клиента" : "Штрих-код товара"));
        // Holds for every row, including the one where the guest count's label, field and button
        // are hidden.
        QCOMPARE(form.order_header.guest_count, 1);
    }

    // New chat rows since the screen opened show as the badge on the chat button at the timer's tick.
    void chat_badge_data() { TestDatabase::addKinds(); }
    void chat_badge()
    {
        TEST_DATABASE_OPEN(database);
        OrderFixture fixture(database);
        QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));
        QVERIFY(prepare_point(database, fixture, 4));
        use_chat = true;
        // Present before the screen opens, so it must not count as new: the rows 2, 3 and 4 added
        // later make the badge "3", not "4".
        QVERIFY(database.exec("INSERT INTO chat (id, msg) VALUES (1, 'привет')"));
        show_modal = true;
        QString badge;
        // Starts as true, the wrong answer, so the check fails if the driver never ran.
        bool badge_shown_at_open = true;
        int interval = 0;
        ModalDriver<TFM_SALES> driver("FM_SALES", [&](TFM_SALES *window) {
            auto *label = main_part<QLabel>("btn_chat_sale_badge", window);
            badge_shown_at_open = !label->isHidden();
            auto *timer = main_part<QTimer>("tmr_chat", window);
            // A stopped timer is reported as 0, so the later comparison with 10000 proves both
            // that it runs and that it ticks every ten seconds.
            interval = timer->isActive() ? timer->interval() : 0;
            for (int id = 2; id <= 4; ++id)
                database.exec("INSERT INTO chat (id, msg) VALUES (?, 'ещё')", {id});
            // The tick is called directly, which spares the test the ten-second wait.
            window->tmr_chatTimer();
            // A hidden badge reads as empty, so leftover text on an invisible label cannot pass.
            badge = label->isHidden() ? QString() : label->text();
            window->close_form(8);
        });
        bool waiter = false;
        show_sales_form(0, waiter);
        QCOMPARE(driver.seen, QString("FM_SALES"));
        QVERIFY(!badge_shown_at_open);
        QCOMPARE(interval, 10000);
        QCOMPARE(badge, QString("3"));
    }

    // The empty menu's help names the setting to look at, for a point with and without its own menu.
    void empty_menu_help_data()
    {
        // There is no kind column because this test opens no database.
        QTest::addColumn<bool>("items_as_menu");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("help_start");
        QTest::newRow("goods as menu") << true << "Нет товаров для отображения"
                                       << "HELP: Возможно вы не указали у товаров опцию \"Использовать в меню\", для "
                                          "установки опции нужно:\r\n1) Зайти в личный кабинет;\r\n2) На рабочем "
                                          "столе выбрать справочник \"Товары и услуги\";";
        QTest::newRow("menu designer") << false << "Нет товаров для отображения. Используется \"Дизайнер меню\""
                                       << "HELP: Возможно вы не добавили элементы в меню, для этого нужно\r\n1) "
                                          "Зайти в личный кабинет;\r\n2) На рабочем столе выбрать справочник "
                                          "\"Меню\";\r\n3) Выбрать нужное меню";
    }
    void empty_menu_help()
    {
        QFETCH(bool, items_as_menu);
        QFETCH(QString, text);
        QFETCH(QString, help_start);
        use_items_as_menu = items_as_menu;
        // Must exist before the click, so that the message is recorded instead of waiting for a
        // user.
        TPromptSeam seam;
        TFM_SALES form;
        // The form is used without init_form: the help depends on use_items_as_menu alone, which
        // is set above.
        main_part<QPushButton>("imgNoMenu", &form)->click();
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, text);
        // The help text arrives in the prompt's mode field behind a HELP: prefix. Only its
        // beginning is compared, so the later steps can change without breaking the test.
        QVERIFY2(seam.shown[0].mode.startsWith(help_start), qPrintable(seam.shown[0].mode));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
KUMBREX_TEST_MAIN(TestSalesForm)
#include "tst_sales_form.moc"
