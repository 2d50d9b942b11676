// The packing workplace and the label printing screen on both database kinds: the weight label's barcode, the
// label printed from the chosen item (also after the browser moved), the scales reading, shelf labels by barcode
// kind, the stock count per item, and the label printing lists by price type and barcode.
#include "PrintFixture.h"
#include "PromptMessages.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "backroom/PackingQueries.h"
#include "backroom/U_FM_FASOFKA.h"
#include "backroom/U_FM_PRINT_STICKER.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_KEY_BOARD.h"
#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"
#include "platform/report/ReportRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// Checks the packing functions directly and through their two windows, on a small catalogue seeded
// afresh by the tests that need a database. Window tests find widgets by object name, click grid
// rows by their text and queue keypad answers in a prompt seam before the click that asks for
// them. Printing ends in a recorder, a callback or the file printer, where the values can be read
// back. Item mode, menu, printer and scales are process-wide settings, so a test sets what it
// needs before it builds a window or runs a query. Expected values follow from the seeded ids,
// prices and barcodes, and changing a seed moves them.
bool fill_goods(TestDatabase &database)
{
    if (!database.applySchema({"s_items", "s_shtrih", "s_items_plu", "t_menu_items", "r_prices_types",
                               "s_prices_types", "r_items_quantity"}))
        return false;
    const QString insert = "INSERT INTO s_items (id, parentid, isgroup, name, search_item_name, price, weight, "
                           "i_useInMenu, mark_deleted, mainShtrih, idout, description) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
    // A group with a weighed item (23) and a piece item (22) inside, and one item (24) at the top
    // level that can be clicked without entering the group. The name is also stored in capitals in
    // search_item_name.
    const QList<QVariantList> items = {
        {1, 0, 1, "Выпечка", "ВЫПЕЧКА", QVariant(), 0, 1, 0, QVariant(), QVariant(), QVariant()},
        {23, 1, 0, "Печенье", "ПЕЧЕНЬЕ", 2500, 1, 1, 0, "4870001000066", 123, "Овсяное"},
        {22, 1, 0, "Самса", "САМСА", 450, 0, 1, 0, "4870001000059", 45678, QVariant()},
        {24, 0, 0, "Чай", "ЧАЙ", 350, 0, 1, 0, "4870001000011", 7, QVariant()}};
    for (const QVariantList &item : items)
        if (!database.exec(insert, item))
            return false;
    // Item 22 gets two extra barcodes whose row ids, 7 and 8, differ from the item's id, so a
    // label shows which table it came from. Price type 2 has no prices at all. Menu 5 holds the
    // group and item 23 at 2600, menu 6 only item 24, and item 22 is in neither.
    return database.exec("INSERT INTO s_shtrih (id, itemid, shtrih) VALUES (7, 22, '111'), (8, 22, '222')")
           && database.exec("INSERT INTO s_prices_types (id, name) VALUES (1, 'Оптовая'), (2, 'Сотрудники')")
           && database.exec("INSERT INTO r_prices_types (id, itemid, pricetypeid, price, dt) VALUES "
                            "(1, 23, 1, 2400, '2026-01-01 00:00:00')")
           && database.exec("INSERT INTO t_menu_items (id, menuid, itemid, parentid, isgroup, name, price, "
                            "mark_deleted) VALUES (1, 5, 1, 0, 1, 'Выпечка', 0, 0), (2, 5, 23, 1, 0, 'Печенье', "
                            "2600, 0), (3, 6, 24, 0, 0, 'Чай', 300, 0)");
}

// Null when the form has no such grid; the callers dereference it without a check.
QTableView *grid(QWidget *form, const char *name)
{
    return form->findChild<QTableView *>(name);
}

// Clicks the browser row of that name; false when it is not listed.
bool click_row(QWidget *form, const char *grid_name, const QString &name)
{
    // Takes the first visible cell whose whole text equals the name. Hidden columns are passed
    // over because they have no area to click.
    QTableView *view = grid(form, grid_name);
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (!view->isColumnHidden(column) && model->index(row, column).data().toString() == name) {
                const QModelIndex index = model->index(row, column);
                // A row outside the viewport would give a rectangle the click cannot hit, so it is
                // scrolled in first. This is also why the tests resize and show a form before
                // clicking.
                view->scrollTo(index);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
                // Returns at once: the click may have reloaded the browser, and the loop's row and
                // column counts would no longer fit the model.
                return true;
            }
    return false;
}

// Reads the model, not the view, so it also sees columns that are hidden or scrolled away. Rows
// come in model order.
QStringList column_texts(QWidget *form, const char *grid_name, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = grid(form, grid_name)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// A real mouse click, so the button must exist under this name and be enabled to react.
void click(QWidget *form, const char *button)
{
    QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);
}

}

class TestPacking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes first, since the dictionary and the report templates are copied below this folder.
        program_dir = resolve_program_dir();
        // QFile::copy does not overwrite. A file left from an earlier run stays, so an edited
        // dictionary or template arrives only once the old copy is deleted.
        QFile::copy(QStringLiteral(KUMBREX_SOURCE_DIR "/dic.csv"), program_dir + "/dic.csv");
        QDir().mkpath(program_dir + "/reports");
        for (const QString name : {"sticker_weight.fr3", "sticker.fr3"})
            QFile::copy(QStringLiteral(KUMBREX_SOURCE_DIR "/reports/") + name, program_dir + "/reports/" + name);
        // The single "=" is meant: it sets the global flag and checks the result in one step.
        QVERIFY(dictionary_loaded = load_caption_dictionary());
        // One keyboard form serves the whole run through its global pointer and is deleted in
        // cleanupTestCase.
        FM_KEY_BOARD = new TFM_KEY_BOARD();
        use_items_as_menu = true;
    }
    void cleanupTestCase() { delete FM_KEY_BOARD; }
    // menu_browser and some rows of sticker_items switch to menu mode; this brings the next test
    // back to item cards.
    void init() { use_items_as_menu = true; }

    // The code of a quantity as typed: "prefix|idout|quantity|weighed" gives the code or the refusal.
    void label_code_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        const QString no_quantity = "Не указано количество для этикетки";
        // The code is the prefix, the idout padded to five digits, five digits of quantity and an
        // EAN-13 check digit. Here 22, 00123 and 0.5 kg as 00500 grams: digits in odd places sum
        // to 6, those in even places to 9, and 6 + 3 * 9 = 33 needs 7 to reach 40.
        QTest::newRow("half a kilo") << "22|123|0.5|1" << "2200123005007" << "";
        // Pieces are counted as they are, not in thousandths: 3 becomes 00003.
        QTest::newRow("three pieces") << "21|45678|3|0" << "2145678000032" << "";
        QTest::newRow("12.5 kg") << "22|123|12.5|1" << "2200123125002" << "";
        // A comma is read as the decimal point, and 1.2345 kg is cut to 01234 grams. The weighted
        // sum is 40, already a multiple of ten, so the check digit is 0.
        QTest::newRow("comma, fourth decimal cut") << "22|123|1,2345|1" << "2200123012340" << "";
        QTest::newRow("whole kilos") << "22|123|2|1" << "2200123020000" << "";
        // Only the prefix differs from the half kilo, yet the check digit moves too: 9 in place of
        // 2 in an even place adds 21, and 54 needs 6.
        QTest::newRow("the prefix setting") << "29|123|0.5|1" << "2900123005006" << "";
        // 99999 grams is the most that five digits can hold; 100 kg would need six and is refused
        // below.
        QTest::newRow("just under 100 kg") << "22|123|99.999|1" << "2200123999993" << "";
        // 2.7 pieces give 00002: cut, not rounded to 3.
        QTest::newRow("a piece count drops its fraction") << "21|123|2.7|0" << "2100123000029" << "";
        QTest::newRow("code over five digits") << "22|123456|0.5|1" << ""
                                              << "Код товара \"123456\" не помещается в штрих-код весовой этикетки "
                                                 "(не более 5 цифр)";
        QTest::newRow("100 kg") << "22|123|100|1" << "" << "Вес 100 кг и более не помещается в штрих-код весовой этикетки";
        QTest::newRow("empty") << "22|123||1" << "" << no_quantity;
        QTest::newRow("zero") << "22|123|0|1" << "" << no_quantity;
        // A number followed by a letter is refused as a whole, not read as 1.
        QTest::newRow("not a number") << "22|123|1a|1" << "" << no_quantity;
    }
    void label_code()
    {
        QFETCH(QString, input);
        QFETCH(QString, code);
        QFETCH(QString, error);
        // split keeps empty parts, so "22|123||1" still has four of them and the flag stays at
        // index 3.
        const QStringList part = input.split('|');
        const Packing::TLabelCode label = Packing::weight_label_code(part[0], part[1], part[2], part[3] == "1");
        // Both fields are compared in each row: a refusal must leave the code empty, and a code
        // must come without an error.
        QCOMPARE(label.code, code);
        QCOMPARE(label.error, error);
    }

    // The weight label from the window on the file printer: its values and code; no quantity prints nothing; a
    // browser moved to another level still labels the chosen item.
    void weight_label_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("quantity");   // typed on the keypad, "-" for none
        QTest::addColumn<bool>("back_to_top");
        QTest::addColumn<QString>("code");       // empty: nothing printed
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "half a kilo") << "0.5" << false << "2200123005007";
            TestDatabase::newRow(kind, "no quantity") << "-" << false << "";
            // Going back through ".." takes the chosen item out of the browser, yet the label must
            // stay the same as for half a kilo.
            TestDatabase::newRow(kind, "after the group was left") << "0.5" << true << "2200123005007";
        }
    }
    void weight_label()
    {
        QFETCH(QString, quantity);
        QFETCH(bool, back_to_top);
        QFETCH(QString, code);
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        set_registry_value("stickerPrinter", "PDF");
        // Emptied first, so that the single PDF counted at the end comes from this run.
        QDir(PrintFixture::check_folder()).removeRecursively();
        TFM_FASOFKA form;
        form.resize(1000, 700);
        form.show();
        // The seam and the recorder must exist before the first click, or they would miss its
        // prompts and reports.
        TPromptSeam seam;
        TReportRecorder recorder;
        // The item is listed only inside its group, so the group is opened first.
        QVERIFY(click_row(&form, "gridItems", "Выпечка"));
        QVERIFY(click_row(&form, "gridItems", "Печенье"));
        // The answer is queued before the click because the keypad takes it as soon as it opens.
        // With "-" the keypad is not used and the quantity stays empty.
        if (quantity != "-") {
            seam.queue(TPromptAnswer::typed(quantity));
            click(&form, "Image2");
        }
        if (back_to_top)
            QVERIFY(click_row(&form, "gridItems", ".."));
        click(&form, "btn_print_sticker");
        // A refused label leaves exactly one message and no report, and the value checks below do
        // not apply.
        if (code.isEmpty()) {
            QCOMPARE(prompt_messages(seam), QStringList{"Не указано количество для этикетки"});
            QCOMPARE(recorder.reports.size(), 0);
            return;
        }
        QCOMPARE(prompt_messages(seam), QStringList{});
        QCOMPARE(recorder.reports.size(), 1);
        const TRecordedReport &label = recorder.reports[0];
        QCOMPARE(label.target, QString("PDF"));
        QCOMPARE(label.variable("item_name"), QString("Печенье"));
        QCOMPARE(label.variable("price"), QString("2500"));
        // The weight is printed as typed, "0.5", while the sum has two decimals: 2500 * 0.5 =
        // 1250.00.
        QCOMPARE(label.variable("weight"), quantity);
        QCOMPARE(label.variable("sum"), QString("1250.00"));
        // value(0) gives an empty page when nothing was prepared, so the pointer is checked before
        // it is used.
        const PlacedItem *barcode = label.prepared.pages.value(0).find("barcode1");
        QVERIFY(barcode);
        QCOMPARE(barcode->symbolText, code);
        QCOMPARE(QDir(PrintFixture::check_folder()).entryList({"*.pdf"}).size(), 1);
        // The quantity is cleared after printing, so the next label cannot take over this one's
        // weight.
        QCOMPARE(form.findChild<QLineEdit *>("edt_quantity")->text(), QString());
    }

    // With "Получать вес автоматически" a weighed item reads the scales and a piece item gets "1".
    void automatic_weight_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("quantity");
        for (const QString &kind : TestDatabase::kinds()) {
            // The 500 grams set on the scales below show as kilograms with three decimals. The
            // piece item gets 1 even though the same scales are connected.
            TestDatabase::newRow(kind, "weighed") << "Печенье" << "0.500";
            TestDatabase::newRow(kind, "by piece") << "Самса" << "1";
        }
    }
    void automatic_weight()
    {
        QFETCH(QString, item);
        QFETCH(QString, quantity);
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        DeviceDrivers::clearSettings();
        // The reading is set before the driver is created, and the driver exists before the window
        // is built.
        DeviceDrivers::setSetting(DeviceDrivers::massaK, "grams", 500);
        set_registry_value("massa_k_com", "COM3");
        use_massa_k = 1;
        scale_massa_k = DeviceDrivers::createMassaK(DeviceDrivers::massaK);
        TFM_FASOFKA form;
        form.resize(1000, 700);
        form.show();
        // Ticked before an item is chosen, because choosing the item is what fills the quantity.
        form.findChild<QCheckBox *>("chkGetWeight")->setChecked(true);
        QVERIFY(click_row(&form, "gridItems", "Выпечка"));
        QVERIFY(click_row(&form, "gridItems", item));
        QCOMPARE(form.findChild<QLineEdit *>("edt_quantity")->text(), quantity);
        // The scales are globals; left on, they would stay connected for the tests that follow.
        use_massa_k = 0;
        scale_massa_k.reset();
    }

    // Shelf labels by barcode kind: the item's main barcode, an extra one; a count of 0, an empty or unknown
    // barcode prints nothing, the unknown one with a message.
    void shelf_labels_data()
    {
        QTest::addColumn<QString>("kind");
        TestDatabase::addKinds();
    }
    void shelf_labels()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        QStringList printed;
        // A main barcode is printed with the item's id and "items", an extra one with the id of
        // its own s_shtrih row and "shtrih": "222" gives 8, not 22. The zero count and the empty
        // barcode are skipped silently, and only 999 returns a message.
        const QStringList shown = Packing::print_shelf_labels(
            {{"23", "Печенье", "2", "4870001000066"},
             {"22", "Самса", "3", "222"},
             {"22", "Самса", "0", "111"},
             {"24", "Чай", "1", ""},
             {"9", "Неизвестный", "1", "999"}},
            "PDF", 1, 2, [&](int b_id, const QString &type_, const QString &printer, int rg, int count, int price) {
                // Records the call instead of printing. The counts 2 and 3 come from the rows,
                // while 1 and the closing 2 are the arguments given for the whole batch.
                printed << QString("%1 %2 %3 %4 %5 %6").arg(b_id).arg(type_, printer).arg(rg).arg(count).arg(price);
                return true;
            });
        QCOMPARE(printed, (QStringList{"23 items PDF 1 2 2", "8 shtrih PDF 1 3 2"}));
        QCOMPARE(shown, QStringList{"Штрих-код 999 (Неизвестный) не найден в справочнике товаров"});
    }

    // The count keeps one row per item (per code for a code of no item): each scan adds one.
    void counting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("scans");
        QTest::addColumn<QString>("shown");   // name|quantity|barcode after the last scan
        QTest::addColumn<int>("rows");
        for (const QString &kind : TestDatabase::kinds()) {
            // A code that belongs to no item serves as its own name, and the second scan raises
            // the same row to 2.
            TestDatabase::newRow(kind, "a code of no item twice") << QStringList{"555", "555"} << "555|2|555" << 1;
            // The three codes belong to item 22, so they share one row, which keeps 111, the first
            // code scanned, as its barcode.
            TestDatabase::newRow(kind, "three scans over two barcodes")
                << QStringList{"111", "222", "4870001000059"} << "Самса|3|111" << 1;
            // The row returned is the one of the last scan, while the table holds both.
            TestDatabase::newRow(kind, "two items") << QStringList{"111", "4870001000066"}
                                                    << "Печенье|1|4870001000066" << 2;
        }
    }
    void counting()
    {
        QFETCH(QStringList, scans);
        QFETCH(QString, shown);
        QFETCH(int, rows);
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        Packing::TCountRow row;
        for (const QString &scan : scans)
            row = Packing::count_scan(scan);
        QCOMPARE(QString("%1|%2|%3").arg(row.name).arg(row.quantity).arg(row.barcode), shown);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM r_items_quantity").toInt(), rows);
        // "-" twice from 1 stops at 0.
        row = Packing::change_count(Packing::change_count(Packing::change_count(row, -row.quantity + 1), -1), -1);
        // After three scans the inner call adds -2 to reach 1, the next one gives 0, and the last
        // is held at 0 instead of going to -1.
        QCOMPARE(row.quantity, 0);
    }

    // The packing window's counting page: a scan through the field, then "+".
    void counting_page_data()
    {
        QTest::addColumn<QString>("kind");
        TestDatabase::addKinds();
    }
    void counting_page()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        TFM_FASOFKA form;
        form.show();
        // The page has to be in front, since the keys and the click go to its visible widgets.
        form.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(3);
        auto *scan = form.findChild<QLineEdit *>("edtBarcodeTSD");
        QTest::keyClicks(scan, "222");
        // Return completes the scan, as a scanner would: this counts the first piece, and "+"
        // makes it 2.
        QTest::keyClick(scan, Qt::Key_Return);
        click(&form, "btn_plus");
        QCOMPARE(form.findChild<QLabel *>("lblSelectedItem")->text(),
                 QString("Товар: Самса\nКоличество: 2\nШтрих-код: 222"));
        // The field is empty again, so the next scan does not run on from this one.
        QCOMPARE(scan->text(), QString());
        QVERIFY(!form.findChild<QPushButton *>("btn_send_data")->isEnabled());
    }

    // The label list: a browser click on "Этикетка" asks the count; a cancelled keypad adds a row of 0.
    void label_list_data()
    {
        QTest::addColumn<QString>("kind");
        TestDatabase::addKinds();
    }
    void label_list()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        TFM_FASOFKA form;
        form.resize(1000, 700);
        form.show();
        form.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        TPromptSeam seam;
        // One answer for two clicks: the first keypad takes the 4, and the second finds none
        // queued and counts as cancelled.
        seam.queue(TPromptAnswer::typed("4"));
        QVERIFY(click_row(&form, "gridItems", "Чай"));
        QVERIFY(click_row(&form, "gridItems", "Чай"));
        // A second click on the same item adds a row of its own instead of changing the first;
        // column 2 is the count, column 3 the barcode.
        QCOMPARE(column_texts(&form, "gridPrintItems", 2), (QStringList{"4", "0"}));
        QCOMPARE(column_texts(&form, "gridPrintItems", 3), (QStringList{"4870001000011", "4870001000011"}));
        QCOMPARE(seam.shown.value(0).caption, QString("Введите количество этикеток"));
    }

    // The menu point's browser lists its own menu's positions at their menu price.
    void menu_browser_data()
    {
        QTest::addColumn<QString>("kind");
        TestDatabase::addKinds();
    }
    void menu_browser()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        // Both settings must be in place before the browser is filled, since they decide which
        // table and which menu it lists.
        use_items_as_menu = false;
        point_menu_id = 5;
        QStandardItemModel model;
        QVERIFY(Packing::fill_browser(model, 0, ItemBrowser::ByName, QString(), 0));
        // The top level has no ".." row, and the tea of menu 6 stays out, which leaves just the
        // group.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(ItemBrowser::value(model, 0, "name").toString(), QString("Выпечка"));
        // "..", the path row of the group, its position.
        QVERIFY(Packing::fill_browser(model, 1, ItemBrowser::ByName, QString(), 0));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(ItemBrowser::value(model, 2, "name").toString(), QString("Печенье"));
        // The menu's 2600, not the card's 2500. The idout comes from the item card, as the seeded
        // menu rows have none.
        QCOMPARE(ItemBrowser::value(model, 2, "price").toString(), QString("2600"));
        QCOMPARE(ItemBrowser::value(model, 2, "idout").toString(), QString("123"));
        // The search starts at the top level and still finds the item inside the group. Its itemid
        // is 23, the item's own id, not the menu row's 2.
        QVERIFY(Packing::fill_browser(model, 0, ItemBrowser::ByBarcode, "4870001000066", 0));
        QCOMPARE(ItemBrowser::value(model, 0, "itemid").toString(), QString("23"));
        // The tea is among the item cards, but only menu 6 sells it: a search that finds nothing
        // returns false.
        QVERIFY(!Packing::fill_browser(model, 0, ItemBrowser::ByName, "ЧАЙ", 0));
    }

    // Label printing: a price type lists only the items it prices; the point's menu prices; barcodes of an item.
    void sticker_items_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("menu");        // 0: no menu
        QTest::addColumn<int>("price_type");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("listed");   // name price
        for (const QString &kind : TestDatabase::kinds()) {
            // Items come in order of name, and the group itself is not listed.
            TestDatabase::newRow(kind, "item cards") << 0 << 0 << ""
                                                     << QStringList{"Печенье 2500", "Самса 450", "Чай 350"};
            TestDatabase::newRow(kind, "a price type") << 0 << 1 << "" << QStringList{"Печенье 2400"};
            TestDatabase::newRow(kind, "a type of no prices") << 0 << 2 << "" << QStringList{};
            // In menu mode items outside the menu stay in the list at price 0; the tea's 300
            // belongs to menu 6 and is not borrowed.
            TestDatabase::newRow(kind, "the menu's prices")
                << 5 << 0 << "" << QStringList{"Печенье 2600", "Самса 0", "Чай 0"};
            // The search text is contained in "222", one of several barcodes of the item, and the
            // item must still come out once.
            TestDatabase::newRow(kind, "part of an extra barcode, once") << 0 << 0 << "22"
                                                                         << QStringList{"Самса 450"};
            // Letters from the middle of the name, typed in lower case, are enough.
            TestDatabase::newRow(kind, "part of a name") << 0 << 0 << "чен" << QStringList{"Печенье 2500"};
        }
    }
    void sticker_items()
    {
        QFETCH(int, menu);
        QFETCH(int, price_type);
        QFETCH(QString, search);
        QFETCH(QStringList, listed);
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        // Menu 0 stands for item mode here; any other number turns menu mode on and picks that
        // menu.
        use_items_as_menu = menu == 0;
        point_menu_id = menu;
        QStringList names;
        for (const Packing::TStickerItem &item : Packing::sticker_items(price_type, search))
            names << item.name + " " + QString::number(item.price);
        QCOMPARE(names, listed);
        QStringList barcodes;
        for (const Packing::TStickerBarcode &barcode : Packing::sticker_barcodes(22))
            barcodes << QString("%1 %2 %3").arg(barcode.barcode, barcode.table_type).arg(barcode.b_id);
        // The main barcode comes first with the item's id, then the extra ones with their s_shtrih
        // ids. The list is the same in each row, so neither the menu nor the price type affects
        // it.
        QCOMPARE(barcodes, (QStringList{"4870001000059 items 22", "111 shtrih 7", "222 shtrih 8"}));
    }

    // The label printing screen: the selling price type lists only its items; the second barcode of an item
    // prints the label of that extra barcode.
    void print_sticker_window_data()
    {
        QTest::addColumn<QString>("kind");
        TestDatabase::addKinds();
    }
    void print_sticker_window()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        // Set before the form fills its list of price types: of the two seeded types only this one
        // is then offered.
        sell_price_id = 1;
        DM_PRINT = new TDM_PRINT;
        set_registry_value("stickerPrinter", "PDF");
        QDir(PrintFixture::check_folder()).removeRecursively();
        TPromptSeam seam;
        {
            // The inner block destroys the form before DM_PRINT is deleted below.
            TFM_PRINT_STICKER form;
            form.init_form();
            form.resize(1000, 700);
            form.show();
            auto *types = form.findChild<QComboBox *>("DBLookupComboBox1");
            // Index 0 is the entry without a price type, so one type makes two entries.
            QCOMPARE(types->count(), 2);
            QCOMPARE(types->itemText(1), QString("Оптовая"));
            QCOMPARE(form.findChild<QComboBox *>("combo_printer")->currentText(), QString("PDF"));
            types->setCurrentIndex(1);
            // Setting the index from code opens and closes no list, so the handler that refills
            // the grid is called by hand.
            form.DBLookupComboBox1CloseUp();
            QCOMPARE(column_texts(&form, "grid_item", 1), QStringList{"Печенье"});
            // Price type 1 has no price for "Самса"; the first entry has to be chosen again before
            // that row can be clicked.
            types->setCurrentIndex(0);
            form.DBLookupComboBox1CloseUp();
            QVERIFY(click_row(&form, "grid_item", "Самса"));
            QCOMPARE(column_texts(&form, "grid_shtrih", 0), (QStringList{"4870001000059", "111", "222"}));
            QVERIFY(click_row(&form, "grid_shtrih", "222"));
            click(&form, "btn_print");
        }
        delete DM_PRINT;
        DM_PRINT = nullptr;
        QCOMPARE(prompt_messages(seam), QStringList{});
        const QMap<QString, QString> printed = PrintFixture::printed_documents();
        // Checked before first() is used, which needs an entry in the map.
        QCOMPARE(printed.size(), 1);
        // The text must carry the chosen barcode and not the item's other extra one, so a label
        // made from the wrong row fails here.
        QVERIFY2(printed.first().contains("Самса") && printed.first().contains("222")
                     && !printed.first().contains("111"),
                 qPrintable(printed.first()));
    }
};

// As the class is declared in this .cpp, its moc output is included right after it.
KUMBREX_TEST_MAIN(TestPacking)
#include "tst_packing.moc"
