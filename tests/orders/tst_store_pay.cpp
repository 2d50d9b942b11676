#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QSqlField>
#include <QThread>
#include <QtTest>

namespace {

// The chosen row of an order list as the cashier screen hands it over.
QSqlRecord chosen_order(const QVariantList &values)
{
    QSqlRecord record;
    const QStringList names = {"order_id", "printed", "closed", "sumfromclient"};
    for (int i = 0; i < names.size(); ++i) {
        QSqlField field(names[i], values[i].metaType());
        field.setValue(values[i]);
        record.append(field);
    }
    return record;
}

}

// Paying an order: the two modes, the shares of a split payment, the checks and the printed mark.
class TestStorePay : public QObject
{
    Q_OBJECT

    // Pays in one transaction as a payment does: true when committed.
    static bool pay(const order_header_struct &header, int mode)
    {
        if (!DM_BASE->start_transaction())
            return false;
        if (!DM_WORK_BASE->pay_order(header, mode) || !DM_WORK_BASE->check_sum(header.id)) {
            DM_BASE->rollback_transaction();
            return false;
        }
        return DM_BASE->commit_transaction();
    }

private slots:
    void cleanup()
    {
        show_pay_form_slot = nullptr;
        printPrepay_slot = nullptr;
        set_request_status_order_slot = nullptr;
    }

    void modes_data() { TestDatabase::addKinds(); }
    void modes()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        QVERIFY(database.exec("INSERT INTO s_clients (id,name) VALUES (8,'Петров')"));
        order_header_struct header = OrderFixture::header(10);
        header.client_id = 8;
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 2, 100)};
        const int id = fixture.save(header, lines);
        QVERIFY(id > 0);

        // Mode 2 writes only the pre-paid sum.
        header.sum_from_client = 50;
        header.payment_id = OrderFixture::cash_type;
        QVERIFY(pay(header, 2));
        QSqlQuery row(database.db());
        const QString read = "SELECT closed,dtclose,paymentid,emp_pay,sumfromclient FROM d_order WHERE id=" +
                             QString::number(id);
        QVERIFY(row.exec(read) && row.next());
        QCOMPARE(row.value(0).toInt(), 0);
        QVERIFY(row.value(1).isNull() && row.value(2).isNull() && row.value(3).isNull());
        QCOMPARE(row.value(4).toDouble(), 50.0);
        QVERIFY(DM_WORK_BASE->check_open_order());

        // Mode 1 pays it, with the journal and the manager's note of a discounted sale.
        header.sum_from_client = 200;
        QVERIFY(pay(header, 1));
        QVERIFY(row.exec(read) && row.next());
        QCOMPARE(row.value(0).toInt(), 1);
        QVERIFY(!row.value(1).isNull());
        QCOMPARE(row.value(2).toInt(), OrderFixture::cash_type);
        QCOMPARE(row.value(3).toInt(), OrderFixture::employee);
        QCOMPARE(row.value(4).toDouble(), 200.0);
        QCOMPARE(fixture.journal(jt_pay).last(), QString("Оплата счета №1\r\nТип оплаты:Наличные\r\nИтого:180\r\n"
                                                         "От клиента:200"));
        const QString note = database.scalar("SELECT msg FROM z_manage_msg ORDER BY id DESC LIMIT 1").toString();
        QVERIFY2(note.startsWith("Счет № 1; Продажа со скидкой - Петров; Сумма чека:200; Сумма скидки:20; "
                                 "Сотрудник:Иванова;"),
                 qPrintable(note));
        QVERIFY(!DM_WORK_BASE->check_open_order());

        // Without a discount there is no note for the manager.
        order_header_struct plain = OrderFixture::header();
        order_table_type more = {OrderFixture::line(501, 1, 40)};
        QVERIFY(fixture.save(plain, more) > 0);
        const int notes = fixture.count("z_manage_msg");
        plain.payment_id = OrderFixture::card_type;
        QVERIFY(pay(plain, 1));
        QCOMPARE(fixture.count("z_manage_msg"), notes);
        QCOMPARE(seam.shown.size(), 0);
    }

    void shares_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("slip");          // the point's card type
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QList<int>>("groups");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "cash, card and other")
                << OrderFixture::card_type
                << QList<int>{OrderFixture::cash_type, OrderFixture::card_type, OrderFixture::other_type}
                << QList<int>{0, 1, -1};
            TestDatabase::newRow(kind, "cash type is the card type")
                << OrderFixture::cash_type << QList<int>{OrderFixture::cash_type, OrderFixture::other_type}
                << QList<int>{0, -1};
            TestDatabase::newRow(kind, "no types") << OrderFixture::card_type << QList<int>{} << QList<int>{};
        }
    }
    void shares()
    {
        QFETCH(int, slip);
        QFETCH(QList<int>, types);
        QFETCH(QList<int>, groups);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.exec("UPDATE s_automated_point SET slipid=?", {slip}));
        QVERIFY(fixture.open_shift());
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 3, 100)};
        const int id = fixture.save(header, lines);
        QVERIFY(id > 0);
        header.payment_id = 0;
        header.sum_from_client = 300;
        for (int type : types)
            header.payTypes.append({type, 300.0 / types.size(), type == OrderFixture::cash_type ? 150.0 : 0.0});
        QCOMPARE(pay(header, 1), !types.isEmpty());
        QList<int> stored;
        QSqlQuery rows(database.db());
        QVERIFY(rows.exec("SELECT isgroup,orderid,pricetypeid,sum,sum_client FROM t_order_price_type ORDER BY id"));
        while (rows.next()) {
            stored << rows.value(0).toInt();
            QCOMPARE(rows.value(1).toInt(), id);
            QCOMPARE(rows.value(2).toInt(), types[stored.size() - 1]);
            QCOMPARE(rows.value(3).toDouble(), 300.0 / types.size());
        }
        QCOMPARE(stored, groups);
        if (types.isEmpty()) {
            QCOMPARE(seam.shown.size(), 1);
            QCOMPARE(seam.shown[0].text, QString("Список смешанных типов оплаты пуст!"));
            QCOMPARE(database.scalar("SELECT closed FROM d_order WHERE id=?", {id}).toInt(), 0);
        } else {
            // The split payment's journal names the row id.
            QVERIFY(fixture.journal(jt_pay).last().startsWith("Оплата счета №" + QString::number(id) + "\r\nТип оплаты:"
                                                              "Наличные Сумма:"));
            QCOMPARE(seam.shown.size(), 0);
        }
    }

    void sum_check_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("lines");
        QTest::addColumn<bool>("agrees");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "equal") << 100.0 << true;
            TestDatabase::newRow(kind, "1.00 apart") << 101.0 << true;
            TestDatabase::newRow(kind, "1.01 apart") << 101.01 << false;
            TestDatabase::newRow(kind, "1.00 below") << 99.0 << true;
        }
    }
    void sum_check()
    {
        QFETCH(double, lines);
        QFETCH(bool, agrees);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.exec("INSERT INTO d_order (id,idout,totalsum) VALUES (4,'12',100)"));
        // Two top-level lines; a combo part is not counted.
        QVERIFY(database.exec("INSERT INTO t_order (orderid,parentid,salesum) VALUES (4,0,?),(4,0,?),(4,99,500)",
                              {lines - 30.5, 30.5}));
        QCOMPARE(DM_WORK_BASE->check_sum(4), agrees);
        QCOMPARE(seam.shown.size(), agrees ? 0 : 1);
        if (!agrees)
            QCOMPARE(seam.shown[0].text, QString("Сумма табличной части (101.01) и шапки (100) счета № 12 не совпадает!"));
        // A failing read says why, the line feed before the carriage return.
        QVERIFY(database.exec("DROP TABLE t_order"));
        QVERIFY(!DM_WORK_BASE->check_sum(4));
        const QString sqlite_note =
            database.kind() == "sqlite" ? "Возможно, потеряна часть данных из-за использования SQLLite\n\r" : "";
        QVERIFY(seam.shown.last().text.startsWith("Ошибка при сравнении суммы шапки и табличной части счета... \n\r" +
                                                  sqlite_note));
    }

    void pre_payment_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantList>("row");   // order_id, printed, closed, sumfromclient; empty: no row
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "no row") << QVariantList{} << "Выберите счет...";
            TestDatabase::newRow(kind, "paid") << QVariantList{1, 1, 1, 0} << "Счет оплачен!";
            TestDatabase::newRow(kind, "printed") << QVariantList{1, 1, 0, 0} << "Счет распетан!";
            TestDatabase::newRow(kind, "pre-paid") << QVariantList{1, 0, 0, 25.5}
                                                   << "Счет предоплачен! Сумма предоплаты \"25.5\"";
            TestDatabase::newRow(kind, "missing order") << QVariantList{99, 0, 0, 0}
                                                        << "Произошла непредвиденная ошибка при загрузке шапки счета.";
            TestDatabase::newRow(kind, "dialog cancelled") << QVariantList{1, 0, 0, 0} << "";
            TestDatabase::newRow(kind, "committed") << QVariantList{1, 0, 0, 0} << "commit";
        }
    }
    void pre_payment()
    {
        QFETCH(QVariantList, row);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 100)};
        QCOMPARE(fixture.save(header, lines), 1);
        int printed_for = 0;
        printPrepay_slot = [&printed_for](int order_id, const QSqlDatabase &) {
            printed_for = order_id;
            return true;
        };
        if (message == "commit")
            show_pay_form_slot = [](order_header_struct &paid, order_table_type &table, const QString &mode, bool) {
                paid.sum_from_client = 60;
                paid.payment_id = OrderFixture::cash_type;
                return mode == "prePay" && table.size() == 1;
            };
        const bool committed = DM_WORK_BASE->prePayOrder(row.isEmpty() ? QSqlRecord() : chosen_order(row));
        QVERIFY2(committed == (message == "commit"),
                 qPrintable(seam.shown.isEmpty() ? QString("nothing shown") : seam.shown.last().text));
        QCOMPARE(printed_for, committed ? 1 : 0);
        QCOMPARE(database.scalar("SELECT sumfromclient FROM d_order WHERE id=1").toDouble(), committed ? 60.0 : 0.0);
        QCOMPARE(database.scalar("SELECT closed FROM d_order WHERE id=1").toInt(), 0);
        if (message.isEmpty() || committed)
            QCOMPARE(seam.shown.size(), 0);
        else
            QCOMPARE(seam.shown.size() == 1 ? seam.shown[0].text : QString("shown %1").arg(seam.shown.size()), message);
    }

    void printed_mark_data() { TestDatabase::addKinds(); }
    void printed_mark()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 100)};
        const int id = fixture.save(header, lines);
        QVERIFY(database.exec("UPDATE d_order SET idlink_online='5' WHERE id=?", {id}));
        QList<int> statuses;
        set_request_status_order_slot = [&statuses](int order_id, int status) {
            statuses << order_id << status;
            throw std::runtime_error("нет связи");
        };

        // The print queue marks it from its own thread and connection; its messages reach the main thread.
        bool marked = false;
        bool missing_marked = true;
        QVariantList stored;
        QThread *worker = QThread::create([&] {
            QSqlDatabase own = DM_BASE->db_connect_print().open("kt_print_queue", nullptr);
            marked = DM_WORK_BASE->set_printed_order(id, own);
            {
                QSqlQuery read(own);
                if (read.exec("SELECT printed,idlink_online,save_count FROM d_order") && read.next())
                    stored = {read.value(0), read.value(1), read.value(2)};
            }
            QSqlQuery(own).exec("DROP TABLE d_order");
            missing_marked = DM_WORK_BASE->set_printed_order(id, own);
            TDM_BASE::remove_connection(own);
        });
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        delete worker;
        QVERIFY(marked);
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[0].toInt(), 1);
        QVERIFY(stored[1].isNull());
        QCOMPARE(stored[2].toInt(), 2);
        QVERIFY(!missing_marked);
        QCOMPARE(statuses, (QList<int>{id, 2}));
        QCOMPARE(seam.shown.size(), 2);
        QCOMPARE(seam.shown[0].text, QString("Произошла ошибка при установке флага статуса счета в модуле \"Доставка\""));
        QCOMPARE(seam.shown[1].text, QString("Произошла ошибка при установке флага \"Распечатан\""));
    }
};

KUMBREX_TEST_MAIN(TestStorePay)
#include "tst_store_pay.moc"
