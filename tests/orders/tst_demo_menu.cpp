/*
 * Takes a point through login, one synchronisation and the loading of its configuration, then
 * reads the result back through the order screen's own menu, search, discount and combo lookups.
 * The steps build on each other: the login comes before the synchronisation, and the configuration
 * must name the seeded menu before a level is read. Each failed check ends the test for that
 * database kind, so a later comparison can rely on the earlier ones. The expected lists also fix
 * the order of the entries, not only their names and prices.
 */
#include "BackofficeTest.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/sync/U_DM_SYNC.h"
#include "emulators/backoffice/BackofficeSeed.h"
#include "orders/ComboStore.h"
#include "orders/U_SALES.h"

#include <QApplication>
#include <QtTest>

#include <memory>

namespace {

// Entries as "position name price".
QStringList described(const menu_store_type &store)
{
    QStringList entries;
    for (const menu_struct &entry : store)
        entries << QString("%1 %2 %3").arg(entry.pos_id).arg(entry.name).arg(entry.price);
    return entries;
}

// A failed load gives an empty list, so a partly filled store can't be mistaken for a short level.
// An empty text loads the level of parent_id, any other text searches.
menu_store_type loaded(TSalesMenu &menu, int parent_id, const QString &text = QString())
{
    menu_store_type store;
    int first_no = 0;
    int now_page = 0;
    if (!menu.menu_sql(store, parent_id, first_no, now_page, text))
        store.clear();
    return store;
}

}

// The demo chain's menu as a synchronisation with the emulator delivers it, on both kinds.
class TestDemoMenu : public TBackofficeTest
{
    Q_OBJECT
private slots:
    void synchronised_menu_data() { TestDatabase::addKinds(); }
    void synchronised_menu()
    {
        QVERIFY(backoffice.resetSignedOut());
        TScreenLog::instance().clear();
        TEST_DATABASE_OPEN(db);
        QString response;
        QVERIFY(DM_HTTP->tryLogin(db.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true,
                                  response, false));
        // The counter lives outside the test, so it is put back before each kind's run.
        sync_iteration = 0;
        TDM_SYNC sync;
        sync.sync(db.db());
        // The point has to be set before the configuration is loaded, and an empty answer from the
        // load counts as success.
        point_id = BackofficeSeed::point_id;
        QCOMPARE(load_configuration(), QString());
        QCOMPARE(point_menu_id, BackofficeSeed::menu_id);

        TSalesMenu menu;
        QCOMPARE(described(loaded(menu, 0)),
                 (QStringList{"2 Выпечка 0", "1 Горячие напитки 0", "5 Обеды и салон 0",
                              "31 Подарочный сертификат 5000 5000"}));
        // Relies on the comparison above, which has just shown that the certificate is the last
        // entry.
        QCOMPARE(loaded(menu, 0).last().certificate, 1);
        // Today's list prices the americano; the other day's list does not touch the tea.
        menu_store_type drinks = loaded(menu, 1);
        // Below the top level the first two entries are "Все" and the opened group itself, which
        // is why the later comparisons start at mid(2).
        QCOMPARE(described(drinks), (QStringList{"0 Все 0", "1 Горячие напитки 0", "13 Капучино 900",
                                                 "12 Кофе американо 650", "11 Чай чёрный 350"}));
        // Yesterday's wholesale price over last month's, tomorrow's not yet; the staff type prices the americano.
        apply_price_type_to_menu(drinks, 1);
        QCOMPARE(described(drinks).mid(2),
                 (QStringList{"13 Капучино 900", "12 Кофе американо 650", "11 Чай чёрный 320"}));
        // The same store is priced a second time: the tea goes back from 320 to 350, so a price
        // type starts from the menu's price and not from the type applied before.
        apply_price_type_to_menu(drinks, 2);
        QCOMPARE(described(drinks).mid(2),
                 (QStringList{"13 Капучино 900", "12 Кофе американо 600", "11 Чай чёрный 350"}));

        // A fresh load shows 650 again, as the price types above changed only the entries in
        // drinks.
        QCOMPARE(described(loaded(menu, 0, "кофе")), QStringList{"12 Кофе американо 650"});
        menu.set_view(1);
        menu.set_search_type(1);
        // With view 1 the chosen search type counts, and type 1 looks for barcodes.
        QCOMPARE(described(loaded(menu, 0, "4870001000042")), QStringList{"21 Круассан 600"});
        QCOMPARE(described(loaded(menu, 0, "2000000000028")), QStringList{"11 Чай чёрный 350"});

        order_header_struct header;
        header.discount_id = 1;
        int service_percent = 0;
        int discount_percent = 0;
        QVERIFY(get_item_discount_service(21, service_percent, discount_percent, header));
        QCOMPARE(discount_percent, 15);
        // The same two variables are passed again, so the 15 left by item 21 must be overwritten
        // with 10.
        QVERIFY(get_item_discount_service(22, service_percent, discount_percent, header));
        QCOMPARE(service_percent, 5);
        QCOMPARE(discount_percent, 10);
        QVERIFY(!get_item_discount_service(11, service_percent, discount_percent, header));

        // The lunch set, the salon service and its materials, the juice by its units, the codes and the note.
        menu_store_type sets = loaded(menu, 5);
        QCOMPARE(described(sets).mid(2), (QStringList{"61 Бизнес-ланч 0", "65 Краска (порция) 1500",
                                                      "66 Сок апельсиновый 1200", "63 Стрижка 3000",
                                                      "64 Шампунь (порция) 500"}));
        // The indexes count from the full store: 2 is the lunch set and 5 is Стрижка, after "Все"
        // and the group.
        QCOMPARE(sets[2].complex, 1);
        QCOMPARE(sets[5].isservice, 1);
        const QVector<ComboStore::combo_group> groups = ComboStore::groups_of(61);
        // Checked first because groups[0] and groups[1] are read below without a further test.
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].default_item, 11);
        QCOMPARE(ComboStore::choices_of(groups[1].group_id).size(), 2);
        QCOMPARE(menu.get_item_specifications(66).size(), 2);
        // value(0) answers with a default entry when no row is found, so a missing code fails the
        // comparison instead of reading past the end.
        QCOMPARE(menu.rows_by_code(123, false).value(0).weight, 1);
        QCOMPARE(menu.rows_by_code(124, false).value(0).item_id, 22);
        QCOMPARE(menu.line_notes(22).size(), 3);
        // The log was cleared at the start, so this covers everything from the login to the last
        // lookup.
        QVERIFY(TScreenLog::instance().lines().filter("Ошибка").isEmpty());
    }
};

KUMBREX_TEST_MAIN(TestDemoMenu)
#include "tst_demo_menu.moc"
