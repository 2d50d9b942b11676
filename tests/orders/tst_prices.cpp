/*
 * Checks which price a menu entry or an order line ends up with, and which discount and service
 * percents apply to an item. The data rows are repeated for each database kind, and each test
 * opens its own database through MENU_DATABASE. The expected numbers belong to the fixture's menu,
 * so a change of its prices, groups or discounts has to be followed here. Starting prices such as
 * 1.5 or 55.5 differ from the menu's prices, which makes an untouched value easy to tell from a
 * looked-up one.
 */
#include "MenuFixture.h"
#include "MenuTest.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "orders/U_SALES.h"

#include <QApplication>
#include <QtTest>

using namespace MenuFixture;

namespace {

// Counted in failing_prices(), where each of the two failing calls has to put this text on the
// screen once.
const QString price_error = QStringLiteral("Ошибка выполнения запроса при выборе цены! ");

// The prices of the level's entries by position, "Все" and the path included.
QList<double> prices_of(const menu_store_type &store)
{
    QList<double> prices;
    for (const menu_struct &entry : store)
        prices << entry.price;
    return prices;
}

menu_store_type tea_level()
{
    // The level is read anew through menu_sql(), so each test starts from the entries' own prices:
    // 400 and 300 at indexes 5 and 6, zero before them.
    TSalesMenu sales_menu;
    menu_store_type store;
    int first_no = 0;
    int now_page = 0;
    sales_menu.menu_sql(store, 1003, first_no, now_page, QString());
    return store;
}

order_table_struct line_of(int pos_id, int item_id, double price)
{
    // The price is whatever the caller passes, not the menu's, so a test can see whether it was
    // replaced.
    order_table_struct line;
    line.pos_id = pos_id;
    line.item_id = item_id;
    line.count = 1;
    line.price = price;
    return line;
}

}

// Item prices, price types and per-item percents, on both kinds.
class TestPrices : public TMenuTest
{
    Q_OBJECT
private slots:
    // On the menu an item and its position have different ids, such as 31 and 1031, and an item
    // can have several positions with different prices. The rows without a menu pass the item's id
    // as the position as well. A pair that does not match gives 0.
    void item_price_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("menu_id");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("price");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "time-of-day price") << menu << 31 << 1031 << 300.0;
            TestDatabase::newRow(kind, "base price") << menu << 51 << 1051 << 600.0;
            TestDatabase::newRow(kind, "the other position") << menu << 51 << 1071 << 580.0;
            TestDatabase::newRow(kind, "not the item's position") << menu << 31 << 1051 << 0.0;
            TestDatabase::newRow(kind, "another menu's position") << menu << 31 << 2031 << 0.0;
            TestDatabase::newRow(kind, "deleted position") << menu << 54 << 1054 << 0.0;
            TestDatabase::newRow(kind, "no menu, time-of-day price") << 0 << 31 << 31 << 300.0;
            TestDatabase::newRow(kind, "no menu, base price") << 0 << 51 << 51 << 600.0;
        }
    }
    void item_price()
    {
        QFETCH(int, menu_id);
        QFETCH(int, item);
        QFETCH(int, position);
        QFETCH(double, price);
        MENU_DATABASE(db, false);
        use_point(menu_id, warehouse);
        TSalesMenu sales_menu;
        QCOMPARE(sales_menu.get_item_price(item, position), price);
        // A price of 0 for a mismatched or deleted position is a normal result and not a failed
        // query, so no error may appear.
        QCOMPARE(screen_lines_with("Ошибка"), qsizetype(0));
    }

    void price_of_type_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("price");
        for (const QString &kind : TestDatabase::kinds()) {
            // Yesterday's price over last month's; tomorrow's does not hold yet.
            TestDatabase::newRow(kind, "latest not after now") << 31 << 1 << 320.0;
            TestDatabase::newRow(kind, "other type") << 32 << 2 << 380.0;
            // 55.5 is the fallback handed to get_price_of_type(); it comes back when the item has
            // no price of that type or the type is 0.
            TestDatabase::newRow(kind, "no price of the type") << 32 << 1 << 55.5;
            TestDatabase::newRow(kind, "no type") << 31 << 0 << 55.5;
        }
    }
    void price_of_type()
    {
        QFETCH(int, item);
        QFETCH(int, type);
        QFETCH(double, price);
        MENU_DATABASE(db, false);
        QCOMPARE(get_price_of_type(item, type, 55.5), price);
    }

    void menu_by_types_data() { TestDatabase::addKinds(); }
    void menu_by_types()
    {
        MENU_DATABASE(db, false);
        // "Все", Напитки, Горячие, Чай, Травяной, Чай зелёный, Чай чёрный.
        menu_store_type store = tea_level();
        QCOMPARE(prices_of(store), (QList<double>{0, 0, 0, 0, 0, 400, 300}));
        // The same store is repriced again and again. Type 1 touches only the black tea, 300 to
        // 320, and the entries at 0 stay at 0 through all the steps.
        apply_price_type_to_menu(store, 1);
        QCOMPARE(prices_of(store), (QList<double>{0, 0, 0, 0, 0, 400, 320}));
        // Чай чёрный has no price of type 2: it gets its own price back, not type 1's.
        apply_price_type_to_menu(store, 2);
        QCOMPARE(prices_of(store), (QList<double>{0, 0, 0, 0, 0, 380, 300}));
        // Type 0 brings the own prices back, so changing the type does not build on the price left
        // by the previous one.
        apply_price_type_to_menu(store, 0);
        QCOMPARE(prices_of(store), (QList<double>{0, 0, 0, 0, 0, 400, 300}));
        menu_store_type empty;
        apply_price_type_to_menu(empty, 1);
        QVERIFY(empty.isEmpty());
        QCOMPARE(screen_lines_with("Ошибка"), qsizetype(0));
    }

    void failing_prices_data() { TestDatabase::addKinds(); }
    void failing_prices()
    {
        MENU_DATABASE(db, true);
        menu_store_type store = tea_level();
        // Applied while the table still exists, so the level holds 320 and not its own 300. A
        // level left alone by the failing call can then be told from one reset to own prices.
        apply_price_type_to_menu(store, 1);
        order_table_type lines{line_of(1031, 31, 1), line_of(1032, 32, 2)};
        QVERIFY(db->exec("DROP TABLE t_time_price_items"));
        // Neither the level nor the lines are left half-priced.
        apply_price_type_to_menu(store, 2);
        QCOMPARE(prices_of(store), (QList<double>{0, 0, 0, 0, 0, 400, 320}));
        apply_price_type_to_lines(lines, 2);
        QCOMPARE(lines[0].price, 1.0);
        QCOMPARE(lines[1].price, 2.0);
        // One message for the level and one for the lines. It is counted before get_item_price()
        // runs, so that call does not affect the number; it returns 0 when its query fails.
        QCOMPARE(screen_lines_with(price_error), qsizetype(2));
        TSalesMenu sales_menu;
        QCOMPARE(sales_menu.get_item_price(31, 1031), 0.0);
    }

    // Each line starts at 1.5, so an expected 1.5 means that it was left alone: a saved line, a
    // combo, a line with a unit, or an item with no valid position. Item 51 has positions at 600
    // and 580, and without a position id the line takes 580.
    void lines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("complex");
        QTest::addColumn<int>("measure");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("price");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "unsaved, price of the type") << 1031 << 31 << 0 << 0 << 0 << 1 << 320.0;
            TestDatabase::newRow(kind, "unsaved, own price") << 1031 << 31 << 0 << 0 << 0 << 2 << 300.0;
            TestDatabase::newRow(kind, "unsaved, no type") << 1032 << 32 << 0 << 0 << 0 << 0 << 400.0;
            TestDatabase::newRow(kind, "saved") << 1031 << 31 << 1 << 0 << 0 << 1 << 1.5;
            TestDatabase::newRow(kind, "combo") << 1031 << 31 << 0 << 1 << 0 << 1 << 1.5;
            TestDatabase::newRow(kind, "with a unit") << 1031 << 31 << 0 << 0 << 2 << 1 << 1.5;
            // A restored or request line: the item's first position by name.
            TestDatabase::newRow(kind, "restored") << 0 << 51 << 0 << 0 << 0 << 0 << 580.0;
            TestDatabase::newRow(kind, "restored, price of the type") << 0 << 31 << 0 << 0 << 0 << 1 << 320.0;
            // A position of another menu is not used; the price is found through the item, 300 as
            // for position 1031.
            TestDatabase::newRow(kind, "position of another menu") << 2031 << 31 << 0 << 0 << 0 << 0 << 300.0;
            TestDatabase::newRow(kind, "not on the menu") << 0 << 54 << 0 << 0 << 0 << 2 << 1.5;
        }
    }
    void lines()
    {
        QFETCH(int, position);
        QFETCH(int, item);
        QFETCH(int, status);
        QFETCH(int, complex);
        QFETCH(int, measure);
        QFETCH(int, type);
        QFETCH(double, price);
        MENU_DATABASE(db, false);
        order_table_struct line = line_of(position, item, 1.5);
        line.status = status;
        line.complex = complex;
        line.measure_id = measure;
        line.sum = 1.5;
        // The second line is the same in each row and must reach 600 even when the first is
        // skipped, so one skipped line does not end the work on the others. Item 51 has no price
        // of type 1 or 2 and falls back to its own.
        order_table_type table{line, line_of(1051, 51, 1)};
        apply_price_type_to_lines(table, type);
        QCOMPARE(table[0].price, price);
        QCOMPARE(table[1].price, 600.0);
        // Sums are the recalculation's.
        QCOMPARE(table[0].sum, 1.5);
        QCOMPARE(screen_lines_with("Ошибка"), qsizetype(0));
    }

    void discount_lookup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("discount");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("service_percent");
        QTest::addColumn<int>("discount_percent");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "group's row") << 31 << 3 << true << 5 << 10;
            // The item's own row wins over its group's.
            TestDatabase::newRow(kind, "item's and group's rows") << 32 << 3 << true << 0 << 25;
            // The lookup goes no further than the item's direct group; a row belonging to the
            // group above does not count.
            TestDatabase::newRow(kind, "group of the group") << 41 << 3 << false << -7 << -7;
            TestDatabase::newRow(kind, "no row") << 51 << 3 << false << -7 << -7;
            TestDatabase::newRow(kind, "another discount") << 31 << 4 << false << -7 << -7;
            TestDatabase::newRow(kind, "unknown item") << 999 << 3 << false << -7 << -7;
        }
    }
    void discount_lookup()
    {
        QFETCH(int, item);
        QFETCH(int, discount);
        QFETCH(bool, found);
        MENU_DATABASE(db, false);
        order_header_struct header;
        header.discount_id = discount;
        // -7 marks both outputs, so the rows without a match also prove that the function leaves
        // its arguments unchanged when it returns false.
        int service_percent = -7;
        int discount_percent = -7;
        QCOMPARE(get_item_discount_service(item, service_percent, discount_percent, header), found);
        QTEST(service_percent, "service_percent");
        QTEST(discount_percent, "discount_percent");
    }

    void totals_with_item_percents_data() { TestDatabase::addKinds(); }
    void totals_with_item_percents()
    {
        MENU_DATABASE(db, false);
        order_header_struct header;
        header.discount_id = 3;
        header.use_position_discount = 1;
        header.discount_percent = 5;
        order_table_type table{line_of(1031, 31, 300), line_of(1032, 32, 400), line_of(1051, 51, 600)};
        // The lines now come to 2 x 300, 400 and 600, together 1600.
        table[0].count = 2;
        recalc_order(header, table, false);
        // Чай чёрный by its group's row, Чай зелёный by its own, Круассан by the header.
        QCOMPARE(table[0].discount_percent, 10);
        QCOMPARE(table[0].service_percent, 5);
        // Both percents are taken from the full 600: 10% is 60 and 5% is 30. Service on the
        // discounted 540 would give 27.
        QCOMPARE(table[0].discount_sum, 60.0);
        QCOMPARE(table[0].service_sum, 30.0);
        QCOMPARE(table[1].discount_percent, 25);
        QCOMPARE(table[1].discount_sum, 100.0);
        // Item 51 has no row for discount 3, so the header's 5% applies to its 600 and gives 30.
        QCOMPARE(table[2].discount_percent, 5);
        QCOMPARE(table[2].discount_sum, 30.0);
        QCOMPARE(header.discount_sum, 190.0);
        QCOMPARE(header.service_sum, 30.0);
        // 1600 less the discounts 60 + 100 + 30, plus the service of 30, is 1440.
        QCOMPARE(header.total_sum, 1440.0);
    }
};

KUMBREX_TEST_MAIN(TestPrices)
#include "tst_prices.moc"
#include "moc_MenuTest.cpp"
