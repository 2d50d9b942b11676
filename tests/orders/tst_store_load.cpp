/*
 * Writes order rows straight into the tables, or saves them through the fixture, and checks what
 * load_order_header(), load_order_table() and reSum_table() make of them. Most of the cases
 * concern money: percents are worked out again from rounded sums, like lines are merged, and a
 * discount may depend on the client's purchases or a certificate. Orders live in the normal tables
 * or in a second set with a temp suffix, and the loaders are told which by a string. The header
 * labels arrive through a global hook, which has to be set before the load and emptied after each
 * test.
 */
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QtTest>

namespace {

// One stored row of t_order: id, parentid, itemid, note, price, quantity, sum, discountsum, servicesum, salesum,
// measure_id.
struct stored_line
{
    // parent is the id of the combo row that a part belongs to, and 0 for a line of its own.
    int id, parent, item;
    const char *note;
    double price, quantity, sum, discount, service, sale;
    int measure;
};

// The table name is joined into the text because a placeholder can only stand for a value. The
// first failing insert ends the loop, leaving the rows before it stored and the reason in
// lastError(). printerid is fixed at 3, which lines() expects back as division_id.
bool store_lines(TestDatabase &database, const QString &table, int order_id, const QList<stored_line> &rows)
{
    for (const stored_line &row : rows)
        if (!database.exec("INSERT INTO " + table
                               + " (id,orderid,parentid,itemid,note,price,quantity,sum,discountsum,servicesum,salesum,"
                                 "measure_id,printerid) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,3)",
                           {row.id, order_id, row.parent, row.item, QString::fromUtf8(row.note), row.price,
                            row.quantity, row.sum, row.discount, row.service, row.sale, row.measure}))
            return false;
    return true;
}

// values must hold ten entries in column order: idout, employeeid, clientid, objectid, discountid,
// discountpercent, servicepercent, totalsum, parentid, note. The id goes in front of them, while
// the shift 1 and the creation time are fixed in the text.
bool store_header(TestDatabase &database, const QString &table, int id, const QVariantList &values)
{
    return database.exec("INSERT INTO " + table
                             + " (id,idout,changeid,employeeid,clientid,objectid,discountid,discountpercent,"
                               "servicepercent,totalsum,parentid,note,creationdt) "
                               "VALUES (?,?,1,?,?,?,?,?,?,?,?,?,'2026-12-26 10:15:00')",
                         QVariantList{id} + values);
}

}

// Loading an order: the header's discount in force, the merged lines and the percents read back.
class TestStoreLoad : public QObject
{
    Q_OBJECT

private slots:
    // The hook holds a lambda that refers to a local variable of the test, so it must not outlive
    // the test function.
    void cleanup() { order_header_labels_hook = nullptr; }

    void lines_data() { TestDatabase::addKinds(); }
    void lines()
    {
        ORDER_FIXTURE_OPEN();
        // In this mode MySQL refuses a grouped query that selects a column neither grouped,
        // aggregated nor determined by the grouping, so the loading has to work under the strict
        // rule too.
        if (database.kind() == "mysql")
            QVERIFY(database.exec("SET SESSION sql_mode='ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES'"));
        QVERIFY(database.exec("INSERT INTO s_units_of_measurement (id,name) VALUES (2,'кг')"));
        // The two stocks of item 500 are not added up: the soup line expects 6, the row of
        // warehouse 7, and not 10.
        QVERIFY(database.exec("INSERT INTO temp_remains (item_id,quantity,warehouseid) VALUES (500,4,9),(500,6,7)"));
        // Two like soups merge; a noted soup, a soup by weight and the combo stay apart; a 10 % discount of 13.33
        // is stored as 1.33; 12.5 % reads back as 12; a line of sum 0 has no percent.
        const QList<stored_line> rows = {
            {11, 0, 500, "", 100, 1, 100, 10, 0, 90, 0},     {12, 0, 501, "", 13.33, 1, 13.33, 1.33, 0, 12, 0},
            {13, 0, 500, "", 100, 1, 100, 10, 0, 90, 0},     {14, 0, 500, "Без лука", 100, 1, 100, 10, 0, 90, 0},
            {15, 0, 502, "", 100, 1, 100, 12.5, 5, 92.5, 0}, {16, 0, 510, "", 300, 1, 300, 0, 0, 300, 0},
            {17, 16, 511, "", 150, 1, 150, 0, 0, 150, 0},    {18, 16, 512, "", 150, 1, 150, 0, 0, 150, 0},
            {19, 0, 503, "", 0, 1, 0, 0, 0, 0, 0},           {20, 0, 500, "", 100, 1.5, 150, 15, 0, 135, 2},
        };
        for (const QString table : {"t_order", "t_order_temp"}) {
            QVERIFY2(store_lines(database, table, 1, rows), qPrintable(database.lastError()));
            order_table_type loaded;
            // An empty string selects t_order, "temp" selects t_order_temp.
            load_order_table(1, table == QLatin1String("t_order") ? QString() : "temp", loaded);
            // Ten rows give seven lines: 11 and 13 merge into one, and the parts 17 and 18 go into
            // their combo 16.
            QCOMPARE(loaded.size(), 7);
            const order_table_struct &soups = loaded[0];
            // A merged line keeps the id of its first row, while quantity and sums are added: 1 +
            // 1, 100 + 100 and 90 + 90.
            QCOMPARE(soups.pos_id, 11);
            QCOMPARE(soups.count, 2.0);
            QCOMPARE(soups.sum, 200.0);
            QCOMPARE(soups.sale_sum, 180.0);
            QCOMPARE(soups.discount_percent, 10);
            QCOMPARE(soups.new_discount, 1);
            QCOMPARE(soups.item_name, QString("Суп"));
            QCOMPARE(soups.division_id, 3);
            QCOMPARE(soups.remain_count, 6.0);
            QCOMPARE(soups.isservice, 0);
            // 1.33 of 13.33 is about 9.98 %, which has to come back as 10 and not be cut to 9.
            QCOMPARE(loaded[1].discount_percent, 10);
            QCOMPARE(loaded[2].item_name, QString("Суп (Без лука) "));
            QCOMPARE(loaded[3].discount_percent, 12);
            QCOMPARE(loaded[3].service_percent, 5);
            QCOMPARE(loaded[3].isservice, 1);
            // The parts are looked for one by one, so their order within the brackets is left
            // open.
            QVERIFY(loaded[4].item_name.startsWith("Обед ("));
            QVERIFY(loaded[4].item_name.contains("Салат") && loaded[4].item_name.contains("Компот"));
            // After a load the parts appear only in the combo's name, not as entries of
            // complex_array.
            QCOMPARE(loaded[4].complex_array.size(), 0);
            QCOMPARE(loaded[5].discount_percent, 0);
            QCOMPARE(loaded[5].new_discount, 0);
            QCOMPARE(loaded[6].item_name, QString("Суп (кг) "));
            const bool deferred = table == QLatin1String("t_order_temp");
            // The same rows are marked by their source: t_order gives status 1, temp 0 and
            // temp_status -1, the temp table 0, 1 and 1.
            QCOMPARE(soups.status, deferred ? 0 : 1);
            QCOMPARE(soups.temp, deferred ? 1 : 0);
            QCOMPARE(soups.temp_status, deferred ? 1 : -1);
        }
        QCOMPARE(seam.shown.size(), 0);
    }

    void re_sum_data() { TestDatabase::addKinds(); }
    void re_sum()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        order_header_struct header = OrderFixture::header(10);
        // One plain line whose discount needs rounding, 13.33 at 10 % giving 1.333, and one combo,
        // whose parts are stored as rows of their own.
        order_table_type lines = {OrderFixture::line(501, 1, 13.33), OrderFixture::combo_line(1, 300)};
        const int id = fixture.save(header, lines);
        QVERIFY(id > 0);
        QCOMPARE(database.scalar("SELECT discountsum FROM t_order WHERE orderid=? AND itemid=501", {id}).toDouble(),
                 1.33);
        // Re-summed at the same 10 % the line keeps 1.33: read back as 9 % it would become 1.20.
        QVERIFY(DM_WORK_BASE->reSum_table(header, QString()));
        QCOMPARE(database.scalar("SELECT discountsum FROM t_order WHERE orderid=? AND itemid=501", {id}).toDouble(),
                 1.33);
        // The header goes to 20 %: the lines and the combo's parts follow.
        header.old_discount = 10;
        header.discount_percent = 20;
        QVERIFY(DM_WORK_BASE->reSum_table(header, QString()));
        // 20 % of 13.33 is 2.666, stored as 2.67; doubling the rounded 1.33 would give 2.66.
        QCOMPARE(database.scalar("SELECT discountsum FROM t_order WHERE orderid=? AND itemid=501", {id}).toDouble(),
                 2.67);
        // Item 511 is a part worth 150 of the combo's 300, and 150 less 20 % is 120.
        QCOMPARE(database.scalar("SELECT salesum FROM t_order WHERE orderid=? AND itemid=511", {id}).toDouble(),
                 120.0);
        // An order without lines: nothing to write.
        order_header_struct empty = OrderFixture::header();
        // No order was saved under this id, and the call still has to report success without a
        // prompt.
        empty.id = id + 100;
        QVERIFY(DM_WORK_BASE->reSum_table(empty, QString()));
        QCOMPARE(seam.shown.size(), 0);
    }

    // The order always stores 10 % for both discount and service; the rows vary what decides
    // whether these percents are in force.
    void header_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("discount");   // the s_discount row: "none", "cumulative", "certificate"
        QTest::addColumn<double>("threshold");
        QTest::addColumn<double>("purchases");   // r_client_sum; below 0: no row
        QTest::addColumn<int>("percent");        // both percents in force
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "plain card") << "none" << 0.0 << -1.0 << 10;
            TestDatabase::newRow(kind, "below the threshold") << "cumulative" << 1000.0 << 500.0 << 0;
            // Purchases equal to the threshold are enough: 1000 of 1000 gives the 10 %, 500 of
            // 1000 gives 0.
            TestDatabase::newRow(kind, "threshold reached") << "cumulative" << 1000.0 << 1000.0 << 10;
            // A client without a row in r_client_sum is treated like one below the threshold.
            TestDatabase::newRow(kind, "no purchases") << "cumulative" << 1000.0 << -1.0 << 0;
            TestDatabase::newRow(kind, "certificate") << "certificate" << 0.0 << -1.0 << 10;
        }
    }
    void header()
    {
        QFETCH(QString, discount);
        QFETCH(double, threshold);
        QFETCH(double, purchases);
        QFETCH(int, percent);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.exec("INSERT INTO s_clients (id,name) VALUES (8,'Петров')"));
        QVERIFY(database.exec("INSERT INTO s_objects (id,name) VALUES (4,'Стол 4')"));
        QVERIFY(database.exec("INSERT INTO s_certificates (id,name,sum) VALUES (6,'Подарок',500)"));
        // The row is inserted for "none" as well, with both flags at 0, so the plain card has a
        // discount record that sets no condition. Id 3 is the discount the order header names.
        QVERIFY(database.exec("INSERT INTO s_discount (id,name,useCumulativeDiscount,sumForCumulativeDiscount,"
                              "usecertificates,certificateid,usesumdiscount,sumvalue) VALUES (3,'Карта',?,?,?,6,0,0)",
                              {discount == "cumulative" ? 1 : 0, threshold, discount == "certificate" ? 1 : 0}));
        if (purchases >= 0)
            QVERIFY(database.exec("INSERT INTO r_client_sum (id,clientid,idap,summa) VALUES (1,8,101,?)",
                                  {purchases}));
        QVERIFY(store_header(database, "d_order", 1, {"7", 5, 8, 4, 3, 10, 10, 150, 0, "у окна"}));
        // This number differs from certificate 6, which the discount row names and whose sum of
        // 500 is expected below.
        QVERIFY(database.exec("UPDATE d_order SET t_certificate_id=9"));
        order_header_labels labels;
        // The labels are copied out, so they can be compared after the load has returned.
        order_header_labels_hook = [&labels](const order_header_labels &shown) { labels = shown; };

        order_header_struct loaded;
        QVERIFY(load_order_header(1, loaded, QString(), true));
        QCOMPARE(loaded.discount_percent, percent);
        QCOMPARE(loaded.service_percent, percent);
        QCOMPARE(loaded.client_id, 8);
        QCOMPARE(loaded.object_id, 4);
        QCOMPARE(loaded.employee_id, 5);
        QCOMPARE(loaded.total_sum, 150.0);
        QCOMPARE(loaded.note, QString("у окна"));
        // usesumdiscount and sumvalue are stored as 0, so the 1 and the 500 can only come from the
        // certificate.
        QCOMPARE(loaded.use_sum_discount, discount == "certificate" ? 1 : 0);
        QCOMPARE(loaded.sum_value, discount == "certificate" ? 500.0 : 0.0);
        // The labels show the stored percents whatever is in force.
        QCOMPARE(labels.order_info, QString("Счет №7 от 26.12.2026 10:15:00"));
        QCOMPARE(labels.discount, QString("10%"));
        QCOMPARE(labels.table, QString("Стол 4"));
        QCOMPARE(labels.client, QString("Петров"));
        QCOMPARE(labels.employee, QString("Иванова"));
        QCOMPARE(seam.shown.size(), 0);
    }

    void missing_references_data() { TestDatabase::addKinds(); }
    void missing_references()
    {
        ORDER_FIXTURE_OPEN();
        // Employee, client and table rows that were deleted; a refund names the refunded order in its note.
        QVERIFY(store_header(database, "d_order_temp", 2, {"3", 77, 78, 79, 0, 0, 0, 10, 41, ""}));
        order_header_labels labels;
        order_header_labels_hook = [&labels](const order_header_labels &shown) { labels = shown; };
        order_header_struct loaded;
        loaded.type_price_id = 4;
        // Order 2 exists only in the temp table, so the load without a suffix finds nothing. It
        // returns false with id 0 but keeps the type_price_id that the caller had set.
        QVERIFY(!load_order_header(2, loaded, QString(), true));
        QCOMPARE(loaded.type_price_id, 4);
        QCOMPARE(loaded.id, 0);
        QVERIFY(load_order_header(2, loaded, "temp", true));
        // A reference without a row is loaded as 0 instead of its stored number, and this neither
        // fails the load nor shows a prompt.
        QCOMPARE(loaded.employee_id, 0);
        QCOMPARE(loaded.client_id, 0);
        QCOMPARE(loaded.object_id, 0);
        // The note was stored empty, so this text comes from parentid.
        QCOMPARE(loaded.note, QString("41"));
        QCOMPARE(labels.table, QString("Нет"));
        QCOMPARE(seam.shown.size(), 0);
    }
};

KUMBREX_TEST_MAIN(TestStoreLoad)
#include "tst_store_load.moc"
