// The materials of a service line offscreen on both database kinds: the bound of the service's worth in cents,
// refused buttons, deleting and a resize, and from the order screen a service line that takes its materials.
#include "MenuFixture.h"
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/SessionState.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_FM_MATERIALS.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"

#include <QLabel>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Goods serving as the menu: materials at 400, 600, 1, 0.10 and 0.20 at the top and in the group Уход, a combo, a
// certificate, a stopped item and the service Стрижка at 1000.
bool prepare_materials(TestDatabase &database)
{
    // With menu 0 the goods themselves serve as the menu, so the ids below are both goods and menu
    // entries.
    MenuFixture::use_point(0, 0);
    menu_root_id = 0;
    using MenuFixture::good;
    // The row follows the column list of the insert below, counted from 0: index 9 is complex, and
    // index 10, set for the service, is isservice.
    QVariantList combo = good(604, 0, 0, "Ланч", QVariant(), 500);
    combo[9] = 1;
    QVariantList service = good(610, 0, 0, "Стрижка", QVariant(), 1000);
    service[10] = 1;
    QStringList tables = MenuFixture::tables() + QStringList{"t_employee_front_rights", "chat", "z_strange_actions",
                                                             "c_key_bindings"};
    // The order fixture may have made some of them.
    const QStringList made = database.db().tables();
    // A table that already exists is left out of the schema but still gets its rows below. Names
    // are compared without case because a database may report them in another case than the list
    // has.
    tables.removeIf([&made](const QString &table) { return made.contains(table, Qt::CaseInsensitive); });
    // The chain stops at the first failure, and the tables come before their rows. The certificate
    // and the stopped item are ordinary goods made special by a row in another table, while the
    // combo and the service carry a flag of their own.
    return database.applySchema(tables)
           && MenuFixture::insert(database, "s_items",
                                  {"id", "parentid", "isgroup", "name", "search_item_name", "articul", "price",
                                   "i_printer", "weight", "complex", "isservice", "i_useInMenu", "mark_deleted",
                                   "mainShtrih", "plu", "idout"},
                                  {good(600, 0, 1, "Уход", QVariant(), 0), good(601, 0, 0, "Шампунь", QVariant(), 400),
                                   good(602, 0, 0, "Краска", QVariant(), 600), good(603, 0, 0, "Гель", QVariant(), 1),
                                   combo, good(605, 0, 0, "Сертификат", QVariant(), 5000),
                                   good(606, 0, 0, "Стоп", QVariant(), 5), good(607, 600, 0, "Лак", QVariant(), 0.1),
                                   good(608, 600, 0, "Воск", QVariant(), 0.2), service})
           && MenuFixture::insert(database, "s_certificates", {"id", "itemid"}, {{1, 605}})
           && MenuFixture::insert(database, "d_stop_list", {"id", "menu_item_id"}, {{1, 606}});
}

// Only buttons visible within the form count, so a null answer also tells that the caption is not
// on the level shown now.
TBigButton *menu_button(QWidget *form, const QString &caption)
{
    for (TBigButton *button : form->findChildren<TBigButton *>())
        if (button->objectName().startsWith("menu_button_") && button->isVisibleTo(form) && button->text() == caption)
            return button;
    return nullptr;
}

// Clicks the menu button of that caption, or the dialog's own button of that object name.
void press(QWidget *form, const QString &name)
{
    // A menu caption is tried first, and names such as btn_choose fall through to the dialog's own
    // buttons. QFAIL returns from this helper only: the test is marked as failed, but its caller
    // goes on with the next press.
    if (TBigButton *button = menu_button(form, name))
        button->click();
    else if (auto *own = form->findChild<TBigButton *>(name))
        own->click();
    else
        QFAIL(qPrintable("no button " + name));
}

// Gives the names from column 1 from top to bottom. The form must have the grid, with an item in
// that column of each row.
QStringList materials_of(QWidget *form)
{
    auto *grid = form->findChild<QTableWidget *>("grid_materials");
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row)
        names << grid->item(row, 1)->text();
    return names;
}

// Looks for the exact text among all prompts the seam recorded, wherever it came in the order.
bool shown_with(const TPromptSeam &seam, const QString &text)
{
    for (const TPromptShown &shown : seam.shown)
        if (shown.text == text)
            return true;
    return false;
}

}

// The modules live for the whole run, while each data row opens its own database and builds its
// own form, so no chosen material passes from one row to the next.
class TestMaterials : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestModules> modules;

private slots:
    void initTestCase()
    {
        modules = std::make_unique<TestModules>();
        // These sizes are globals, set once here for all tests of the class.
        btn_w = 125;
        btn_h = 80;
    }
    void cleanupTestCase() { modules.reset(); }

    // Buttons pressed on the dialog for a service of that worth: the materials chosen and a message on the way.
    void choose_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("service_price");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("message");
        const QString bound = "Нельзя выбрать материалы больше стоимости услуги...";
        for (const QString &kind : TestDatabase::kinds()) {
            // 400 + 600 is exactly the worth of 1000 and is accepted; the next material at 1 would
            // make 1001 and is refused with the message.
            TestDatabase::newRow(kind, "400 and 600 of 1000, one more refused")
                << 1000.0 << QStringList{"Шампунь", "Краска", "Гель"} << QStringList{"Шампунь", "Краска"} << bound;
            // Added as doubles, 0.1 + 0.2 comes out slightly above 0.3 and would be refused. In
            // cents it is 10 + 20 = 30, which fits.
            TestDatabase::newRow(kind, "0.10 and 0.20 take a rest of 0.30 exactly")
                << 0.3 << QStringList{"Уход", "Лак", "Воск"} << QStringList{"Лак", "Воск"} << QString();
            TestDatabase::newRow(kind, "a combo refused") << 1000.0 << QStringList{"Ланч"} << QStringList{}
                                                          << "Нельзя выбрать комбо...";
            // The worth of 9000 is above the certificate's 5000, so the refusal can't come from
            // the bound.
            TestDatabase::newRow(kind, "a certificate refused") << 9000.0 << QStringList{"Сертификат"}
                                                                << QStringList{} << "Нельзя выбрать сертификат...";
            // At 5 of 1000 the item would fit, so only the stop list keeps it out, and no prompt
            // appears.
            TestDatabase::newRow(kind, "a stopped item does nothing") << 1000.0 << QStringList{"Стоп"}
                                                                      << QStringList{} << QString();
            // Гель is added last and is the current row, so the delete button removes it and
            // leaves Шампунь.
            TestDatabase::newRow(kind, "the last row deleted")
                << 1000.0 << QStringList{"Шампунь", "Гель", "btn_delete"} << QStringList{"Шампунь"} << QString();
        }
    }
    void choose()
    {
        QFETCH(double, service_price);
        QFETCH(QStringList, presses);
        QFETCH(QStringList, chosen);
        QFETCH(QString, message);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare_materials(database));
        // The seam is made before the form, so it is there for each prompt of the form and is
        // destroyed after it.
        TPromptSeam seam;
        // The worth comes from the data row and not from the price of 1000 stored for good 610,
        // which lets one row use 0.3.
        TFM_MATERIALS form(order_header_struct(), 610, service_price);
        form.show();
        for (const QString &name : presses)
            press(&form, name);
        QCOMPARE(materials_of(&form), chosen);
        // The grid and the list handed to the caller must agree on the number of materials.
        QCOMPARE(form.materials().size(), chosen.size());
        // The last row has to stay current after each change, because the delete button works on
        // it: with two materials that is row 1.
        if (!chosen.isEmpty())
            QCOMPARE(form.findChild<QTableWidget *>("grid_materials")->currentRow(), int(chosen.size()) - 1);
        // Without an expected message no prompt at all may have appeared, which is stricter than
        // missing one text.
        if (message.isEmpty())
            QVERIFY(seam.shown.isEmpty());
        else
            QVERIFY2(shown_with(seam, message), qPrintable(message));
    }

    // A resize after the first show lays the menu out again from its top level and keeps the materials.
    void resize_keeps_materials_data() { TestDatabase::addKinds(); }
    void resize_keeps_materials()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare_materials(database));
        TPromptSeam seam;
        TFM_MATERIALS form(order_header_struct(), 610, 1000);
        form.show();
        press(&form, "Уход");
        press(&form, "Лак");
        // Шампунь is gone while the group is open, so finding it after the resize proves the
        // return to the top level.
        QVERIFY(!menu_button(&form, "Шампунь"));
        form.resize(form.width() + 40, form.height() + 40);
        // Lets pending events run, so that the buttons are looked up after the new layout.
        QCoreApplication::processEvents();
        QVERIFY(menu_button(&form, "Шампунь"));
        QCOMPARE(materials_of(&form), QStringList{"Лак"});
        QCOMPARE(form.findChild<QLabel *>("lbl_total")->text(), QString("Итого: 0.1"));
    }

    // "Выбрать" with nothing chosen answers false; from the order screen a service line of 1000 takes 400 and 600.
    void from_the_order_screen_data() { TestDatabase::addKinds(); }
    void from_the_order_screen()
    {
        TEST_DATABASE_OPEN(database);
        OrderFixture fixture(database);
        // The order fixture goes first, since prepare_materials skips the tables it finds and
        // creates the rest.
        QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));
        QVERIFY(prepare_materials(database));
        QVERIFY(fixture.open_shift());
        current_interface = 6;
        show_modal = true;
        complex_array_type parts;
        {
            // The driver has to exist before the call, as the modal dialog holds the call until a
            // button closes it. The inner block ends this driver before the second one for the
            // same form is made.
            ModalDriver<TFM_MATERIALS> nothing("FM_MATERIALS", [](TFM_MATERIALS *form) { press(form, "btn_choose"); });
            QVERIFY(!show_materials_form(order_header_struct(), 610, parts, 1000));
            // Shows that the dialog did open, so false was its answer and not a failure to start.
            QCOMPARE(nothing.seen, QString("FM_MATERIALS"));
            QVERIFY(parts.isEmpty());
        }
        // The button on the order screen reaches the materials dialog through a registered slot,
        // so this comes before the click.
        register_sales_dialog_slots();
        TFM_SALES form;
        order_table_struct line = OrderFixture::line(610, 1, 1000, "Стрижка");
        line.isservice = 1;
        // The line is put straight into the table, so the totals and the grid are brought up to
        // date by hand. The row is then selected for the button to act on.
        form.order_table = {line};
        recalc_order(form.order_header, form.order_table, false);
        form.fill_order_grid();
        form.findChild<QTableWidget *>("order_grid")->selectRow(0);
        ModalDriver<TFM_MATERIALS> driver("FM_MATERIALS", [](TFM_MATERIALS *materials) {
            for (const char *name : {"Шампунь", "Краска", "btn_choose"})
                press(materials, name);
        });
        form.findChild<TBigButton *>("btn_materials")->click();
        QCOMPARE(driver.seen, QString("FM_MATERIALS"));
        const order_table_struct &service = form.order_table.first();
        // The chosen names follow the service's own name in brackets, in the order they were
        // pressed.
        QCOMPARE(service.item_name, QString("Стрижка(Шампунь,Краска)"));
        QCOMPARE(service.prot_item_name, service.item_name);
        QCOMPARE(service.complex, 1);
        QCOMPARE(service.complex_array.size(), 2);
        // Parts are numbered from 0, so the second one, Краска at 600, has pos_id 1.
        QCOMPARE(service.complex_array[1].pos_id, 1);
        QCOMPARE(service.complex_array[1].sale_sum, 600.0);
        QVERIFY(form.was_modyfied_t);
        // The flag and the slots are globals that outlive the form, so they are cleared before the
        // next kind runs.
        show_modal = false;
        show_combo_form_slot = nullptr;
        show_materials_form_slot = nullptr;
        check_unknown_barcode_slot = nullptr;
    }
};

KUMBREX_TEST_MAIN(TestMaterials)
#include "tst_materials.moc"
