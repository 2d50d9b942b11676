#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/database/U_DM_BASE.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QSet>
#include <QStandardItemModel>
#include <QtTest>

namespace {

QStandardItemModel *price_table(const QList<std::pair<int, double>> &rows)
{
    auto *table = new QStandardItemModel(0, 2);
    table->setHorizontalHeaderLabels({"itemid", "price"});
    for (const auto &[item, price] : rows)
        table->appendRow({new QStandardItem(QString::number(item)), new QStandardItem(QString::number(price))});
    return table;
}

}

// The order store's small lookups and its barcode digits.
class TestStoreLookups : public QObject
{
    Q_OBJECT

private slots:
    void check_digit_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("code");
        QTest::newRow("EAN-13") << "400638133393" << "4006381333931";
        QTest::newRow("another EAN-13") << "590123412345" << "5901234123457";
        QTest::newRow("sum already a multiple of 10") << "000000000000" << "0000000000000";
        QTest::newRow("a shorter label code") << "2000001" << "20000017";
    }
    void check_digit()
    {
        QFETCH(QString, digits);
        QFETCH(QString, code);
        QCOMPARE(add_ean13_check_digit(digits), code);
    }

    void barcode_blocks()
    {
        QSet<QChar> first;
        QSet<QChar> others;
        for (int i = 0; i < 500; ++i) {
            const QString block = random_barcode_block();
            QCOMPARE(block.size(), 4);
            first << block[0];
            for (int digit = 1; digit < 4; ++digit)
                others << block[digit];
        }
        QCOMPARE(first, (QSet<QChar>{'1', '2', '3', '4', '5', '6', '7', '8'}));
        QCOMPARE(others, (QSet<QChar>{'0', '1', '2', '3', '4', '5', '6', '7', '8'}));
    }

    void value_by_id_data() { TestDatabase::addKinds(); }
    void value_by_id()
    {
        ORDER_FIXTURE_OPEN();
        const QSqlDatabase db = database.db();
        QCOMPARE(DM_WORK_BASE->get_value_by_id("name", "s_items", "501", "-", db), QString("Чай"));
        QCOMPARE(DM_WORK_BASE->get_value_by_id("name", "s_items", "9999", "-", db), QString("-"));
        QCOMPARE(DM_WORK_BASE->get_value_by_id("no_column", "s_items", "501", "-", db), QString("-"));
        // A name that is no plain identifier is never put into the statement.
        QCOMPARE(DM_WORK_BASE->get_value_by_id("name FROM s_employee --", "s_items", "5", "-", db), QString("-"));
        QCOMPARE(DM_WORK_BASE->get_value_by_id("name", "s_items; DROP TABLE s_items", "501", "-", db), QString("-"));
        QCOMPARE(fixture.count("s_items"), 7);
    }

    void prices_data() { TestDatabase::addKinds(); }
    void prices()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.exec("INSERT INTO r_prices_types (id,itemid,pricetypeid,price) VALUES "
                              "(1,500,2,70),(2,500,2,75),(3,501,3,99),(4,1100,2,11)"));
        std::unique_ptr<QStandardItemModel> empty(price_table({}));
        QCOMPARE(DM_WORK_BASE->getIdListFromStore(empty.get(), "itemid"), QString("0"));

        std::unique_ptr<QStandardItemModel> table(price_table({{500, 100}, {501, 40}}));
        QCOMPARE(DM_WORK_BASE->getIdListFromStore(table.get(), "itemid"), QString("500,501"));
        DM_WORK_BASE->reAssignMenuStorePrice(table.get(), 2);
        // The last price of the type wins; an item without one keeps its price.
        QCOMPARE(table->index(0, 1).data().toDouble(), 75.0);
        QCOMPARE(table->index(1, 1).data().toDouble(), 40.0);

        // More items than one query binds.
        QList<std::pair<int, double>> many;
        for (int item = 1; item <= 1200; ++item)
            many.append({item, 1});
        std::unique_ptr<QStandardItemModel> large(price_table(many));
        DM_WORK_BASE->reAssignMenuStorePrice(large.get(), 2);
        QCOMPARE(large->index(1099, 1).data().toDouble(), 11.0);
        QCOMPARE(large->index(499, 1).data().toDouble(), 75.0);
        QCOMPARE(large->index(500, 1).data().toDouble(), 1.0);
    }
};

KUMBREX_TEST_MAIN(TestStoreLookups)
#include "tst_store_lookups.moc"
