/*
 * Checks the store that fills the order screen's menu, and the helpers for paths, stock and single
 * goods that go with it. A level or a search runs through menu_sql, and the resulting entries are
 * turned into short texts and compared with the expected list, order included. The point's menu
 * and warehouse are shared state which the lookups read, so a test that needs other values sets
 * them before loading. The same tree is reached in two ways, through the positions of a menu or,
 * with menu 0, through the goods themselves. Checks of the screen log show that an empty result is
 * not a hidden query error.
 */
#include "MenuFixture.h"
#include "MenuTest.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/ConnectionStatements.h"
#include "orders/U_SALES.h"

#include <QApplication>
#include <QtTest>

using namespace MenuFixture;

namespace {

// An entry as "position name", a group of the path marked "(путь)".
QString described(const menu_struct &entry)
{
    // A division_id of -1 marks a group of the path. The name and the mark go in with one arg
    // call, so a percent sign and digit in a name are not taken for a place to fill.
    return QString("%1 %2%3").arg(entry.pos_id).arg(entry.name, entry.division_id == -1 ? " (путь)" : "");
}

QStringList described(const menu_store_type &store)
{
    QStringList entries;
    for (const menu_struct &entry : store)
        entries << described(entry);
    return entries;
}

// Skips the groups of the path, so a match is an entry of the level itself. The pointer leads into
// the store and is good only while the store lives unchanged. It is null when nothing matches.
const menu_struct *entry_of(const menu_store_type &store, int pos_id)
{
    for (const menu_struct &entry : store)
        if (entry.pos_id == pos_id && entry.division_id != -1)
            return &entry;
    return nullptr;
}

// The page numbers start at -1, a value no check expects, so a 0 or 1 found later must have been
// written by the load.
struct loaded
{
    bool ran = false;
    menu_store_type store;
    int first_no = -1;
    int now_page = -1;
};

// Keeps the store even when the load fails, so that a test can look at what was left in it. An
// empty text means a level, any other text a search.
loaded load_level(TSalesMenu &menu, int parent_id, const QString &text = QString())
{
    loaded result;
    result.ran = menu.menu_sql(result.store, parent_id, result.first_no, result.now_page, text);
    return result;
}

// Only the fixed beginning of the logged line, as the test looks for lines that contain it.
const QString menu_error = QStringLiteral("Ошибка выполнения запроса при выборе меню! ");

}

// The menu store of the order screen: levels, the group path, searches, marks and stock, on both kinds.
class TestMenu : public TMenuTest
{
    Q_OBJECT
private slots:
    void levels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("menu_id");
        QTest::addColumn<int>("parent");
        QTest::addColumn<QStringList>("entries");
        for (const QString &kind : TestDatabase::kinds()) {
            // Groups first, then by the menu's names; no "Все" on the top level.
            TestDatabase::newRow(kind, "top level") << menu << 0
                                                    << QStringList{"1005 Выпечка", "1001 Напитки", "1061 Вода",
                                                                   "1071 Круассан"};
            // Below the top the order is "Все", the path from the outermost group down to the
            // opened one, the groups inside it and then its goods by name.
            TestDatabase::newRow(kind, "two levels down")
                << menu << 1003
                << QStringList{"0 Все", "1001 Напитки (путь)", "1002 Горячие (путь)", "1003 Чай (путь)",
                               "1004 Травяной", "1032 Чай зелёный", "1031 Чай чёрный"};
            // A marked-deleted position is left out.
            TestDatabase::newRow(kind, "group with a deleted entry")
                << menu << 1005
                << QStringList{"0 Все", "1005 Выпечка (путь)", "1051 Круассан", "1053 Пирожок",
                               "1052 Подарочный сертификат"};
            // Without a menu the goods marked for the menu serve, by their own ids.
            TestDatabase::newRow(kind, "no menu, top level") << 0 << 0
                                                             << QStringList{"5 Выпечка", "1 Напитки", "61 Вода"};
            // The same branch as the menu's group 1003, where position 1031 stands for good 31.
            // Here the ids of the goods are used directly.
            TestDatabase::newRow(kind, "no menu, two levels down")
                << 0 << 3
                << QStringList{"0 Все", "1 Напитки (путь)", "2 Горячие (путь)", "3 Чай (путь)", "4 Травяной",
                               "32 Чай зелёный", "31 Чай чёрный"};
        }
    }
    void levels()
    {
        QFETCH(int, menu_id);
        QFETCH(int, parent);
        QFETCH(QStringList, entries);
        // The second argument is false in tests that only read the data and true in those that
        // change it.
        MENU_DATABASE(db, false);
        // The point has to be chosen before the load, since menu_sql isn't given the menu but
        // takes it from the point.
        use_point(menu_id, warehouse);
        TSalesMenu sales_menu;
        const loaded level = load_level(sales_menu, parent);
        QVERIFY(level.ran);
        QCOMPARE(described(level.store), entries);
        // Each expected list has entries, so the first page is shown and starts at entry 0.
        QCOMPARE(level.now_page, 1);
        QCOMPARE(level.first_no, 0);
        QCOMPARE(sales_menu.cur_parent_id(), parent);
        // "Все" is a group without a good. Its division_id is 0 and not -1, which keeps it apart
        // from the path groups that start at index 1.
        if (parent != 0) {
            const menu_struct &all = level.store.first();
            QCOMPARE(all.isgroup, 1);
            QCOMPARE(all.item_id, 0);
            QCOMPARE(all.division_id, 0);
            QCOMPARE(level.store[1].isgroup, 1);
            QCOMPARE(level.store[1].price, 0.0);
        }
        QCOMPARE(screen_lines_with("Ошибка"), qsizetype(0));
    }

    // As the rows show, type 0 searches names and articles, 1 barcodes, 2 the PLU, 3 the item code
    // and 4 articles alone. These count in view 1 only.
    void search_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("search_type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        for (const QString &kind : TestDatabase::kinds()) {
            // The button view searches by name and article whatever type is chosen; Cyrillic in any case.
            TestDatabase::newRow(kind, "buttons, name") << 0 << 3 << "чАй"
                                                        << QStringList{"1003 Чай", "1032 Чай зелёный",
                                                                       "1031 Чай чёрный"};
            // An upper-case search finds a lower-case Cyrillic article.
            TestDatabase::newRow(kind, "name or article") << 1 << 0 << "Ч-"
                                                          << QStringList{"1032 Чай зелёный", "1031 Чай чёрный"};
            // Read as a pattern, a percent sign would match every name, so the empty list proves
            // that it is escaped or compared as plain text.
            TestDatabase::newRow(kind, "wildcards taken literally") << 1 << 0 << "%" << QStringList();
            TestDatabase::newRow(kind, "main barcode") << 1 << 1 << "111" << QStringList{"1031 Чай чёрный"};
            TestDatabase::newRow(kind, "further barcode") << 1 << 1 << "333" << QStringList{"1031 Чай чёрный"};
            // The main barcode and two further ones all match: the position is listed once.
            TestDatabase::newRow(kind, "barcode matching thrice") << 1 << 1 << "555" << QStringList{"1053 Пирожок"};
            // Position 1053 has the barcode 555, and 55 is only a part of it: barcodes must match
            // as a whole.
            TestDatabase::newRow(kind, "barcode contained only") << 1 << 1 << "55" << QStringList();
            TestDatabase::newRow(kind, "PLU") << 1 << 2 << "77" << QStringList{"1032 Чай зелёный"};
            // Text that is no number finds nothing and must not raise a query error, as the log
            // check in the test confirms.
            TestDatabase::newRow(kind, "PLU no number") << 1 << 2 << "7a" << QStringList();
            // A group with the same code is no match.
            TestDatabase::newRow(kind, "item code") << 1 << 3 << "9001" << QStringList{"1032 Чай зелёный"};
            TestDatabase::newRow(kind, "article, upper-case text") << 1 << 4 << "Ч-001"
                                                                   << QStringList{"1031 Чай чёрный"};
            // Unlike a barcode, an article matches on a part: "ч-00" finds both teas, while the
            // full "Ч-001" finds one.
            TestDatabase::newRow(kind, "article, lower-case text") << 1 << 4 << "ч-00"
                                                                   << QStringList{"1032 Чай зелёный",
                                                                                  "1031 Чай чёрный"};
            // The word stands in a group's name and in the names of two teas, but in no article,
            // so nothing may be listed.
            TestDatabase::newRow(kind, "article, no groups") << 1 << 4 << "Чай" << QStringList();
            // Another menu's position and a deleted one are never found.
            TestDatabase::newRow(kind, "only the point's menu") << 1 << 0 << "Удал" << QStringList();
            // One entry comes from the top level and one from the group Выпечка, though the search
            // is started with parent 0.
            TestDatabase::newRow(kind, "across levels") << 1 << 0 << "Кру"
                                                        << QStringList{"1071 Круассан", "1051 Круассан"};
        }
    }
    void search()
    {
        QFETCH(int, view);
        QFETCH(int, search_type);
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        MENU_DATABASE(db, false);
        TSalesMenu sales_menu;
        // View and type are kept in the menu object, so they are set before the search runs.
        sales_menu.set_view(view);
        sales_menu.set_search_type(search_type);
        const loaded found = load_level(sales_menu, 0, text);
        QVERIFY(found.ran);
        QCOMPARE(described(found.store), entries);
        // An empty result has no page at all, so the page is 0 and not 1.
        QCOMPARE(found.now_page, entries.isEmpty() ? 0 : 1);
        QCOMPARE(screen_lines_with("Ошибка"), qsizetype(0));
    }

    void search_limit_data() { TestDatabase::addKinds(); }
    void search_limit()
    {
        MENU_DATABASE(db, true);
        QList<QVariantList> goods;
        QList<QVariantList> positions;
        // Seventy goods are ten more than the limit. The number is padded to two digits so that
        // name order equals number order; otherwise "Булочка 10" would come before "Булочка 2".
        for (int i = 0; i < 70; ++i) {
            goods << good(100 + i, 5, 0, QString("Булочка %1").arg(i, 2, 10, QChar('0')), QVariant(), 90);
            positions << position(1100 + i, menu, 100 + i, 1005, 0, QString("Булочка %1").arg(i, 2, 10, QChar('0')),
                                  90);
        }
        QVERIFY(insert(*db, "s_items", {"id", "parentid", "isgroup", "name", "search_item_name", "articul", "price",
                                        "i_printer", "weight", "complex", "isservice", "i_useInMenu", "mark_deleted",
                                        "mainShtrih", "plu", "idout"},
                       goods));
        QVERIFY(insert(*db, "t_menu_items",
                       {"id", "menuid", "itemid", "parentid", "isgroup", "name", "price", "printer", "mark_deleted"},
                       positions));
        TSalesMenu sales_menu;
        sales_menu.set_view(1);
        // The buns are all in group 1005, so a search held to this group, opened just before,
        // would find none of them.
        QVERIFY(load_level(sales_menu, 1003).ran);
        // The search runs over the whole menu, whatever group was shown, and stops at 60 in name order.
        const loaded found = load_level(sales_menu, 0, "булочка");
        QVERIFY(found.ran);
        QCOMPARE(found.store.size(), qsizetype(60));
        QCOMPARE(found.store.first().name, QString("Булочка 00"));
        // Names 00 to 59 are the first sixty, so the limit is applied after the sorting and not
        // before it.
        QCOMPARE(found.store.last().name, QString("Булочка 59"));
        // The search moved the current group from 1003 to the parent it was given.
        QCOMPARE(sales_menu.cur_parent_id(), 0);
    }

    void time_of_day_prices_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("lists");
        QTest::addColumn<double>("tea");
        for (const QString &kind : TestDatabase::kinds()) {
            // Today's list gives its first row; tomorrow's, another point's and a window ending before its start
            // leave Круассан at its base price.
            TestDatabase::newRow(kind, "today's list") << true << 300.0;
            TestDatabase::newRow(kind, "no list") << false << 350.0;
        }
    }
    void time_of_day_prices()
    {
        QFETCH(bool, lists);
        QFETCH(double, tea);
        // Only the row without lists deletes data, so only that row asks for a database it may
        // change.
        MENU_DATABASE(db, !lists);
        if (!lists)
            QVERIFY(db->exec("DELETE FROM t_time_price_ap"));
        TSalesMenu sales_menu;
        const loaded tea_level = load_level(sales_menu, 1003);
        QVERIFY(tea_level.ran);
        // The list lowers the tea from 350 to 300. The pointer is used without a null check, so
        // position 1031 must be on the level.
        QCOMPARE(entry_of(tea_level.store, 1031)->price, tea);
        // Green tea costs 400 with and without the lists, so one good's time price must not reach
        // its neighbour.
        QCOMPARE(entry_of(tea_level.store, 1032)->price, 400.0);
        const loaded bakery = load_level(sales_menu, 1005);
        QCOMPARE(entry_of(bakery.store, 1051)->price, 600.0);
    }

    void marks_and_stock_data() { TestDatabase::addKinds(); }
    void marks_and_stock()
    {
        MENU_DATABASE(db, false);
        TSalesMenu sales_menu;
        const loaded tea = load_level(sales_menu, 1003);
        const loaded bakery = load_level(sales_menu, 1005);
        // Two stop-list rows, two certificates and two time prices of one item leave one entry each.
        QCOMPARE(tea.store.size(), qsizetype(7));
        // Seven is "Все", three path groups, one subgroup and two teas; five is "Все", one path
        // group and three goods. A doubled row from a joined table would raise these counts.
        QCOMPARE(bakery.store.size(), qsizetype(5));
        // The pointers lead into the two stores above, which stay unchanged until the end of the
        // test.
        const menu_struct *stopped = entry_of(tea.store, 1032);
        const menu_struct *stocked = entry_of(tea.store, 1031);
        const menu_struct *certificate = entry_of(bakery.store, 1052);
        const menu_struct *plain = entry_of(bakery.store, 1051);
        const menu_struct *short_of_stock = entry_of(bakery.store, 1053);
        QCOMPARE(stopped->in_stop_list, 1);
        QCOMPARE(stocked->in_stop_list, 0);
        QCOMPARE(certificate->certificate, 1);
        // The certificate field is only a yes or no, while certificate_id carries the id of a
        // certificate's own row.
        QCOMPARE(certificate->certificate_id, 9);
        QCOMPARE(certificate->in_stop_list, 0);
        QCOMPARE(plain->certificate, 0);
        QCOMPARE(plain->certificate_id, 0);
        QCOMPARE(plain->in_stop_list, 0);
        // The stock of the point's warehouse only.
        QCOMPARE(stocked->remain_count, 4.5);
        // Stock below zero is passed on as it is and not cut off at 0.
        QCOMPARE(short_of_stock->remain_count, -2.0);
        QCOMPARE(plain->remain_count, 0.0);
        // pos_id 1031 names the place in the menu and item_id 31 the good. The stock and stop-list
        // lookups below take the good's id.
        QCOMPARE(stocked->item_id, 31);
        QCOMPARE(stocked->division_id, 3);
        QCOMPARE(stocked->isgroup, 0);
        QCOMPARE(stocked->has_specification, 0);
        QCOMPARE(stocked->measure_id, 0);
        QCOMPARE(sales_menu.get_remain_count(31), 4.5);
        QCOMPARE(sales_menu.get_remain_count(32), 0.0);
        QVERIFY(item_in_stop_list(32));
        QVERIFY(!item_in_stop_list(31));
    }

    void no_warehouse_data() { TestDatabase::addKinds(); }
    void no_warehouse()
    {
        MENU_DATABASE(db, true);
        // Warehouse 0 stands for a point without stock, and it is set before the table goes.
        use_point(menu, 0);
        // Any stock query would fail now.
        QVERIFY(db->exec("DROP TABLE temp_remains"));
        TSalesMenu sales_menu;
        const loaded tea = load_level(sales_menu, 1003);
        // The load succeeds although the stock table is gone, so with warehouse 0 the table is not
        // queried at all.
        QVERIFY(tea.ran);
        QCOMPARE(tea.store.size(), qsizetype(7));
        for (const menu_struct &entry : tea.store)
            QCOMPARE(entry.remain_count, 0.0);
        QCOMPARE(sales_menu.get_remain_count(31), 0.0);
        QCOMPARE(screen_lines_with("Ошибка"), qsizetype(0));
    }

    void failing_level_data() { TestDatabase::addKinds(); }
    void failing_level()
    {
        MENU_DATABASE(db, true);
        // Breaks the query for the level's entries but not the one for the path, so the two can be
        // told apart in the result.
        QVERIFY(db->exec("DROP TABLE s_certificates"));
        TSalesMenu sales_menu;
        const loaded tea = load_level(sales_menu, 1003);
        // Logged, and no part of the level is shown: "Все" and the path only.
        QVERIFY(!tea.ran);
        QCOMPARE(described(tea.store),
                 (QStringList{"0 Все", "1001 Напитки (путь)", "1002 Горячие (путь)", "1003 Чай (путь)"}));
        QCOMPARE(tea.now_page, 1);
        // One failed load writes exactly one line; the second load comes after this check so as
        // not to add to the count.
        QCOMPARE(screen_lines_with(menu_error), qsizetype(1));
        // The top level has neither "Все" nor a path, so after a failure nothing is left to show
        // and the page is 0.
        const loaded top = load_level(sales_menu, 0);
        QVERIFY(!top.ran);
        QCOMPARE(top.now_page, 0);
    }

    // A row reads "parentid pos_id item_id name". Under a menu the last two ids differ, as in
    // "1001 1002 2 Горячие"; without one they are equal, as in "1 2 2 Горячие".
    void path_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("menu_id");
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("rows");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "two levels down")
                << menu << 1003 << QStringList{"0 1001 1 Напитки", "1001 1002 2 Горячие", "1002 1003 3 Чай"};
            TestDatabase::newRow(kind, "top group") << menu << 1005 << QStringList{"0 1005 5 Выпечка"};
            TestDatabase::newRow(kind, "no menu") << 0 << 3
                                                  << QStringList{"0 1 1 Напитки", "1 2 2 Горячие", "2 3 3 Чай"};
            // A position of another menu gives no path, just like group 0 and a negative id.
            TestDatabase::newRow(kind, "another menu's position") << menu << 2031 << QStringList();
            TestDatabase::newRow(kind, "group 0") << menu << 0 << QStringList();
            TestDatabase::newRow(kind, "group below 0") << menu << -3 << QStringList();
        }
    }
    void path()
    {
        QFETCH(int, menu_id);
        QFETCH(int, group);
        QFETCH(QStringList, rows);
        MENU_DATABASE(db, false);
        use_point(menu_id, warehouse);
        const bound_statement statement = menu_path_sql(group);
        // An empty statement is the answer for "no path", so a caller has to test for it before
        // running the query.
        QCOMPARE(statement.sql.isEmpty(), rows.isEmpty());
        if (rows.isEmpty())
            return;
        // Every id is bound, none is in the text.
        QCOMPARE(statement.binds.size(), rows.size());
        QCOMPARE(statement.sql.count('?'), rows.size());
        QSqlQuery query = run_query(db->db(), statement.sql, statement.binds);
        QStringList found;
        // The rows are collected as they arrive, so the comparison also proves that the outermost
        // group comes first.
        while (query.next()) {
            found << QString("%1 %2 %3 %4")
                         .arg(query.value("parentid").toInt())
                         .arg(query.value("pos_id").toInt())
                         .arg(query.value("item_id").toInt())
                         .arg(query.value("item_name").toString());
            QCOMPARE(query.value("isgroup").toInt(), 1);
            QCOMPARE(query.value("certificate").toInt(), 0);
        }
        QCOMPARE(found, rows);
    }

    void path_loop_data() { TestDatabase::addKinds(); }
    void path_loop()
    {
        MENU_DATABASE(db, true);
        // A loop in the parents ends the walk instead of hanging the screen.
        QVERIFY(db->exec("UPDATE t_menu_items SET parentid = 1003 WHERE id = 1001"));
        // The walk goes up from 1003 to 1002 and 1001, whose parent is now 1003 again. It stops
        // there, so each group is bound once, still with the outermost first.
        const bound_statement statement = menu_path_sql(1003);
        QCOMPARE(statement.binds, (QVariantList{1001, 1002, 1003}));
    }

    void menu_item_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("menu_id");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("division");
        for (const QString &kind : TestDatabase::kinds()) {
            // The first position by name, at its base price.
            TestDatabase::newRow(kind, "two positions") << menu << 51 << "Круассан" << 580.0 << 3;
            // On the order screen today's list makes this tea 300, but the lookup of a single good
            // gives the menu's 350.
            TestDatabase::newRow(kind, "base price, no time price") << menu << 31 << "Чай чёрный" << 350.0 << 3;
            TestDatabase::newRow(kind, "deleted position") << menu << 54 << "НОМЕНКЛАТУРА НЕ НАЙДЕНА!" << 0.0 << 0;
            // Without a menu the good's own price and division are used, 600 and 2 instead of the
            // menu's 580 and 3.
            TestDatabase::newRow(kind, "no menu") << 0 << 51 << "Круассан" << 600.0 << 2;
            TestDatabase::newRow(kind, "no menu, not for the menu") << 0 << 62 << "НОМЕНКЛАТУРА НЕ НАЙДЕНА!" << 0.0
                                                                    << 0;
        }
    }
    void menu_item()
    {
        QFETCH(int, menu_id);
        QFETCH(int, item);
        QFETCH(QString, name);
        QFETCH(double, price);
        QFETCH(int, division);
        MENU_DATABASE(db, false);
        use_point(menu_id, warehouse);
        order_table_struct line;
        // The line starts with values that no row expects, so each field checked below must really
        // have been written, also when the good is not found.
        line.item_id = -1;
        line.price = -1;
        line.isservice = line.weight = 7;
        line.count = 2;
        get_menu_item(item, line);
        QCOMPARE(line.item_name, name);
        QCOMPARE(line.price, price);
        QCOMPARE(line.division_id, division);
        // In these rows a price of 0 occurs only for goods not found, and for them the id is set
        // to 0 instead of the one asked for.
        QCOMPARE(line.item_id, price == 0 ? 0 : item);
        QCOMPARE(line.isservice, 0);
        QCOMPARE(line.weight, 0);
        // The count belongs to the order and not to the menu, so the lookup leaves it alone.
        QCOMPARE(line.count, 2.0);
    }
};

KUMBREX_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
#include "moc_MenuTest.cpp"
