#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "UploadFixture.h"
#include "UploadSeed.h"

#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/sync/U_SYNC_REMAINS.h"

#include <QApplication>
#include <QDate>
#include <QtTest>

namespace {

QString days_ago(int days)
{
    return QDate::currentDate().addDays(-days).toString("yyyy-MM-dd") + " 18:00:00";
}

}

// The clean-up of uploaded orders of closed shifts, on both database kinds.
class TestCleanup : public QObject
{
    Q_OBJECT

    // Shifts of the point closed 40 and 10 days ago and its latest one, closed yesterday; in them uploaded
    // orders, an order not uploaded and one whose cloud id is no number, each with a line and a payment share.
    bool prepare(TestDatabase &database)
    {
        point_id = UploadSeed::point;
        point_delete_orders = 1;
        if (!UploadSeed::tablesOnly(database))
            return false;
        const QList<QPair<int, int>> shifts = {{1, 40}, {2, 10}, {5, 1}};
        for (const auto &[id, age] : shifts) {
            if (!database.exec("INSERT INTO d_changes (id,employeeid,dtopen,dtclosed,idautomated_point,idworkplace,"
                               "closed,idlink) VALUES (?,5,?,?,101,1001,1,?)",
                               {id, days_ago(age + 1), days_ago(age), 500 + id}))
                return false;
        }
        const struct
        {
            int id, shift;
            QVariant idlink;
        } orders[] = {{10, 1, "900"}, {11, 1, QVariant()}, {12, 2, "901"}, {13, 5, "902"}, {15, 1, "abc"}};
        for (const auto &order : orders) {
            if (!UploadSeed::order(database, order.id, order.shift, 1)
                || !database.exec("UPDATE d_order SET idlink=? WHERE id=?", {order.idlink, order.id})
                || !UploadSeed::orderLine(database, order.id * 10, order.id, 501, 1, 100)
                || !database.exec("INSERT INTO t_order_price_type (orderid,isgroup,pricetypeid,sum,sum_client) "
                                  "VALUES (?,0,1,100,0)",
                                  {order.id}))
                return false;
        }
        return true;
    }

    // The ids of the orders left, and whether every line and payment share left belongs to one of them.
    static QString ordersLeft(TestDatabase &database)
    {
        QSqlQuery query(database.db());
        query.exec("SELECT id FROM d_order ORDER BY id");
        QStringList ids;
        while (query.next())
            ids << query.value(0).toString();
        for (const char *table : {"t_order", "t_order_price_type"}) {
            const int strays = database.scalar(QString("SELECT COUNT(*) FROM %1 WHERE orderid NOT IN "
                                                       "(SELECT id FROM d_order)")
                                                   .arg(table))
                                   .toInt();
            const int kept = database.scalar(QString("SELECT COUNT(DISTINCT orderid) FROM %1").arg(table)).toInt();
            if (strays != 0 || kept != ids.size())
                return QString("%1 does not match its orders").arg(table);
        }
        return ids.join(',');
    }

    // 1200 uploaded orders of the shift closed 40 days ago, each with a line: more than two chunks of deletion.
    static bool addUploadedOrders(TestDatabase &database)
    {
        for (int first = 1000; first < 2200; first += 100) {
            QStringList orders, lines;
            for (int id = first; id < first + 100; ++id) {
                orders << QString("(%1,'%1',1,5,1,'%2')").arg(id).arg(id + 5000);
                lines << QString("(%1,501,1)").arg(id);
            }
            if (!database.exec("INSERT INTO d_order (id,idout,changeid,employeeid,closed,idlink) VALUES "
                               + orders.join(','))
                || !database.exec("INSERT INTO t_order (orderid,itemid,quantity) VALUES " + lines.join(',')))
                return false;
        }
        return true;
    }

    static void cleanUp(bool old_only)
    {
        SyncConnections connections;
        delete_synced_orders(connections.base, old_only);
    }

private slots:
    void initTestCase() { DM_BASE = new TDM_BASE(); }

    void cleanupTestCase()
    {
        delete DM_BASE;
        DM_BASE = nullptr;
    }

    void deletes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("old_only");
        QTest::addColumn<QString>("left");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "older than a month") << true << "11,12,13,15";
            TestDatabase::newRow(kind, "every closed shift") << false << "11,13,15";
        }
    }

    // Only uploaded orders of closed shifts go, never those of the latest shift, with their lines and payments.
    void deletes()
    {
        QFETCH(bool, old_only);
        QFETCH(QString, left);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        ScreenLogRecorder log;
        cleanUp(old_only);
        QCOMPARE(ordersLeft(database), left);
        QCOMPARE(log.matching("Счет ID 15 Не был удален").size(), 1);
    }

    void pointSwitch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("configured");
        QTest::addColumn<QVariant>("column");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "configuration off") << 0 << QVariant(1);
            TestDatabase::newRow(kind, "point row off") << 1 << QVariant(0);
            TestDatabase::newRow(kind, "point row empty") << 1 << QVariant();
        }
    }

    // The configuration and the point's row must both allow the clean-up.
    void pointSwitch()
    {
        QFETCH(int, configured);
        QFETCH(QVariant, column);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        point_delete_orders = configured;
        QVERIFY(database.exec("UPDATE s_automated_point SET delete_orders=? WHERE id=101", {column}));
        cleanUp(false);
        QCOMPARE(ordersLeft(database), QString("10,11,12,13,15"));
    }

    void chunks_data() { TestDatabase::addKinds(); }

    // A long list of orders goes in chunks, all of them.
    void chunks()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        QVERIFY2(addUploadedOrders(database), qPrintable(database.lastError()));
        cleanUp(false);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM d_order").toInt(), 3);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM t_order").toInt(), 3);
    }

    void reloadedMeanwhile_data() { TestDatabase::addKinds(); }

    // An order whose cloud id is emptied after the list was read (reloaded or refunded at the workstation while
    // the clean-up runs) stays whole, to be sent again: here the deletion of the first chunk empties it.
    void reloadedMeanwhile()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        QVERIFY2(addUploadedOrders(database), qPrintable(database.lastError()));
        const QString reload = "UPDATE d_order SET idlink=NULL WHERE id=2150";
        QVERIFY2(database.exec(database.kind() == "sqlite"
                                   ? "CREATE TRIGGER reload_meanwhile AFTER DELETE ON t_order WHEN OLD.orderid=1000 "
                                     "BEGIN " + reload + "; END"
                                   : "CREATE TRIGGER reload_meanwhile AFTER DELETE ON t_order FOR EACH ROW "
                                     + reload + " AND OLD.orderid=1000"),
                 qPrintable(database.lastError()));
        cleanUp(false);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM d_order WHERE id=2150").toInt(), 1);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM t_order WHERE orderid=2150").toInt(), 1);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM d_order").toInt(), 4);
    }

    void failedChunk_data() { TestDatabase::addKinds(); }

    // A deletion that fails leaves its orders whole: header, lines and payments.
    void failedChunk()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        QVERIFY(database.exec("DROP TABLE t_order_price_type"));
        ScreenLogRecorder log;
        cleanUp(false);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM d_order").toInt(), 5);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM t_order").toInt(), 5);
        QCOMPARE(log.matching("Счет ID 12 Не был удален").size(), 1);
    }
};

KUMBREX_TEST_MAIN(TestCleanup)
#include "tst_cleanup.moc"
