#include "../upload/UploadFixture.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/database/U_DM_BASE.h"
#include "core/sync/U_SYNC_UPLOAD.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QtTest>

// An order taken through the store reaches the back office: the shift, the lines and the shares of its payment.
class TestStoreUpload : public QObject
{
    Q_OBJECT

    UploadBackoffice backoffice;

private slots:
    void initTestCase() { QVERIFY2(backoffice.open(), qPrintable(backoffice.error())); }
    void cleanupTestCase() { backoffice.close(); }

    void shift_and_order_data() { TestDatabase::addKinds(); }
    void shift_and_order()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(backoffice.prepare());
        TPromptSeam seam;
        OrderFixture fixture(database);
        QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));
        QVERIFY(database.applySchema({"d_ofd_numbers", "z_strange_actions", "d_urv_transactions"}));
        QVERIFY(fixture.open_shift());

        order_header_struct header = OrderFixture::header(10);
        order_table_type lines = {OrderFixture::combo_line(1, 300), OrderFixture::line(OrderFixture::soup, 2, 150)};
        const int id = fixture.save(header, lines);
        QVERIFY(id > 0);
        // A tea is added, then the order is paid by cash and card together.
        order_table_type added = {OrderFixture::line(501, 1, 40)};
        lines << added[0];
        order_header_struct priced = header;
        recalc_order(priced, added, false);
        recalc_order(header, lines, false);
        QVERIFY(DM_BASE->start_transaction());
        QCOMPARE(DM_WORK_BASE->update_to_base(header, added, 0, 1, QString()), id);
        header.payment_id = 0;
        header.sum_from_client = header.total_sum;
        header.payTypes = {{OrderFixture::cash_type, 200, 200}, {OrderFixture::card_type, header.total_sum - 200, 0}};
        QVERIFY(DM_WORK_BASE->pay_order(header, 1));
        QVERIFY(DM_WORK_BASE->check_sum(id));
        QVERIFY(DM_BASE->commit_transaction());

        for (int run = 0; run < 2; ++run) {
            SyncConnections connections;
            upload_documents(connections.base, connections.logs);
        }
        QVERIFY(!database.scalar("SELECT idlink FROM d_changes").isNull());
        QVERIFY(!database.scalar("SELECT idlink FROM d_order WHERE id=?", {id}).isNull());
        QVERIFY(!backoffice.document("d_changes", DM_BASE->get_change_id()).cloud_id.isEmpty());
        QVERIFY(!backoffice.document("d_order", id).cloud_id.isEmpty());
        bool paid_order_sent = false;
        for (const TestBackoffice::Request &post : backoffice.uploads())
            if (post.field("type") == "d_order") {
                paid_order_sent = true;
                // The combo, its two parts, the soup and the tea; cash and card.
                QCOMPARE(post.field("item_count"), QString("5"));
                QCOMPARE(post.field("type_price_count"), QString("2"));
                QVERIFY(post.field("t_order_price_type1").contains(QString::number(OrderFixture::card_type)));
            }
        QVERIFY(paid_order_sent);
        QCOMPARE(seam.shown.size(), 0);
    }
};

KUMBREX_TEST_MAIN(TestStoreUpload)
#include "tst_store_upload.moc"
