#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A 13-digit order barcode: blocks of four digits starting 1 to 8, no 9 in them, and the EAN-13 check digit.
bool is_order_barcode(const QString &code)
{
    static const QRegularExpression shape(QStringLiteral("^([1-8][0-8]{3}){3}[0-9]$"));
    return shape.match(code).hasMatch() && add_ean13_check_digit(code.left(12)) == code;
}

// A trigger that refuses the insert of item 503 into the table.
QString refusing_trigger(const QString &kind, const QString &table)
{
    if (kind == "sqlite")
        return "CREATE TRIGGER refuse_503 BEFORE INSERT ON " + table
               + " WHEN NEW.itemid=503 BEGIN SELECT RAISE(ABORT,'отказ 503'); END";
    return "CREATE TRIGGER refuse_503 BEFORE INSERT ON " + table
           + " FOR EACH ROW BEGIN IF NEW.itemid=503 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused 503'; "
             "END IF; END";
}

QString refusing_header_trigger(const QString &kind)
{
    if (kind == "sqlite")
        return "CREATE TRIGGER refuse_guests BEFORE INSERT ON d_order WHEN NEW.guestcount=13 BEGIN "
               "SELECT RAISE(ABORT,'отказ'); END";
    return "CREATE TRIGGER refuse_guests BEFORE INSERT ON d_order FOR EACH ROW BEGIN IF NEW.guestcount=13 THEN "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END";
}

}

// Saving and rewriting orders: numbers, barcodes, the stored rows, the upload mark and the refusals.
class TestStoreSave : public QObject
{
    Q_OBJECT

private slots:
    void numbers_and_barcodes_data() { TestDatabase::addKinds(); }
    void numbers_and_barcodes()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        const auto save = [&fixture](const QString &deferred = QString()) {
            order_header_struct header = OrderFixture::header();
            order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 100)};
            return fixture.save(header, lines, deferred);
        };
        const auto stored = [&database](const QString &column, int id, const QString &table = "d_order") {
            return database.scalar("SELECT " + column + " FROM " + table + " WHERE id=?", {id});
        };

        const int first = save();
        const int second = save();
        QCOMPARE(stored("idout", first).toString(), QString("1"));
        QCOMPARE(stored("idout", second).toString(), QString("2"));
        QVERIFY(stored("barcode", first).isNull());
        // Numbers compare as numbers: after 9 comes 10, although '9' > '10' as texts.
        QVERIFY(database.exec("UPDATE d_order SET idout='9' WHERE id=?", {second}));
        QCOMPARE(stored("idout", save()).toString(), QString("10"));
        QCOMPARE(fixture.journal(jt_create).filter("Создание счета №").last().section("\r\n", 0, 0),
                 QString("Создание счета №10"));

        // Deferred orders count on their own and never carry a barcode.
        current_interface = 6;
        const int deferred = save("temp");
        QCOMPARE(stored("idout", deferred, "d_order_temp").toString(), QString("1"));
        QVERIFY(stored("barcode", deferred, "d_order_temp").isNull());
        QCOMPARE(fixture.count("t_order_temp", "orderid=?", {deferred}), 1);

        // Salon and tariff tables: a barcode; the salon saves without a signed-in employee.
        current_emp_id = 0;
        const int salon = save();
        QVERIFY2(salon > 0, qPrintable(seam.shown.isEmpty() ? QString() : seam.shown.last().text));
        current_emp_id = OrderFixture::employee;
        current_interface = 11;
        const int tariff = save();
        QVERIFY(is_order_barcode(stored("barcode", salon).toString()));
        QVERIFY(is_order_barcode(stored("barcode", tariff).toString()));
        QVERIFY(stored("barcode", salon) != stored("barcode", tariff));

        // A new shift starts at 1 again.
        current_interface = 1;
        QVERIFY(database.exec("UPDATE d_order SET closed=1"));
        DM_WORK_BASE->close_change();
        QVERIFY(fixture.open_shift());
        QCOMPARE(stored("idout", save()).toString(), QString("1"));
        QCOMPARE(seam.shown.size(), 0);
    }

    void stored_rows_data() { TestDatabase::addKinds(); }
    void stored_rows()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        // Soup's first stock row is another warehouse's; tea has none above 0.
        QVERIFY(database.exec("INSERT INTO temp_remains (id,item_id,quantity,warehouseid) VALUES "
                              "(1,500,10,9),(2,500,5,7),(3,501,0,7)"));
        warn_about_remains = 1;

        order_table_struct soup = OrderFixture::line(OrderFixture::soup, 2, 150, "Суп");
        soup.note = "Без лука";
        soup.printed = -1;
        soup.division_id = 4;
        soup.measure_id = 2;
        order_table_struct refusal = OrderFixture::line(501, -1, 40, "Чай");
        refusal.coocked = -42;
        order_table_type lines = {soup, OrderFixture::combo_line(1, 300), refusal};
        order_header_struct header = OrderFixture::header(10);
        const int id = fixture.save(header, lines);
        QVERIFY(id > 0);

        QSqlQuery rows(database.db());
        QVERIFY(rows.exec("SELECT id,itemid,parentid,complex,printed,note,printerid,measure_id,quantity,coocked,"
                          "salesum FROM t_order WHERE orderid=" + QString::number(id) + " ORDER BY id"));
        QList<QVariantList> got;
        while (rows.next()) {
            QVariantList row;
            for (int column = 0; column < 11; ++column)
                row << rows.value(column);
            got << row;
        }
        QCOMPARE(got.size(), 5);
        const int combo_row = got[1][0].toInt();
        QCOMPARE(got[0][1].toInt(), 500);
        QCOMPARE(got[0][4].toInt(), -1);
        QCOMPARE(got[0][5].toString(), QString("Без лука"));
        QCOMPARE(got[0][6].toInt(), 4);
        QCOMPARE(got[0][7].toInt(), 2);
        QCOMPARE(got[0][10].toDouble(), 270.0);
        QVERIFY(got[0][9].isNull());
        QCOMPARE(got[1][3].toInt(), 1);
        for (int part : {2, 3}) {
            QCOMPARE(got[part][2].toInt(), combo_row);
            QCOMPARE(got[part][3].toInt(), 0);
            QCOMPARE(got[part][4].toInt(), 0);
        }
        QCOMPARE(got[4][8].toDouble(), -1.0);
        QCOMPARE(got[4][9].toInt(), -42);

        QVERIFY(database.scalar("SELECT idlink_online FROM d_order WHERE id=?", {id}).isNull());
        QCOMPARE(database.scalar("SELECT save_count FROM d_order WHERE id=?", {id}).toInt(), 1);
        QCOMPARE(database.scalar("SELECT servicesum FROM d_order WHERE id=?", {id}).toDouble(), 0.0);
        // Written off the point's warehouse row only; the tea's empty stock is left alone.
        QCOMPARE(database.scalar("SELECT quantity FROM temp_remains WHERE id=1").toDouble(), 10.0);
        QCOMPARE(database.scalar("SELECT quantity FROM temp_remains WHERE id=2").toDouble(), 3.0);
        QCOMPARE(database.scalar("SELECT quantity FROM temp_remains WHERE id=3").toDouble(), 0.0);
        QVERIFY(fixture.journal(jt_create).last().contains("Суп X 2\r\n"));

        // A deferred order is no sale yet.
        order_header_struct later = OrderFixture::header();
        order_table_type more = {OrderFixture::line(OrderFixture::soup, 1, 150)};
        QVERIFY(fixture.save(later, more, "temp") > 0);
        QCOMPARE(database.scalar("SELECT quantity FROM temp_remains WHERE id=2").toDouble(), 3.0);
        QCOMPARE(seam.shown.size(), 0);
    }

    void update_data() { TestDatabase::addKinds(); }
    void update()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 100)};
        const int id = fixture.save(header, lines);
        QVERIFY(id > 0);
        QVERIFY(database.exec("UPDATE d_order SET idlink_online='77' WHERE id=?", {id}));

        const auto update = [&](int skip_table, const order_table_type &added) {
            if (!DM_BASE->start_transaction())
                return 0;
            const int result = DM_WORK_BASE->update_to_base(header, added, 0, skip_table, QString());
            if (result != 0 && !DM_BASE->commit_transaction())
                return 0;
            return result;
        };
        // skip_table 0 rewrites the header only.
        header.guest_count = 3;
        header.note = "у окна";
        const order_table_type tea = {OrderFixture::line(501, 1, 40)};
        QCOMPARE(update(0, tea), id);
        QCOMPARE(fixture.count("t_order", "orderid=?", {id}), 1);
        QCOMPARE(database.scalar("SELECT guestcount FROM d_order WHERE id=?", {id}).toInt(), 3);
        QVERIFY(database.scalar("SELECT idlink_online FROM d_order WHERE id=?", {id}).isNull());
        QCOMPARE(database.scalar("SELECT save_count FROM d_order WHERE id=?", {id}).toInt(), 2);
        QVERIFY(fixture.journal(jt_create).last().startsWith("Изменение счета №1\r\nКлиент: \r\nCкидка 0%:0"));

        // skip_table 1 adds exactly the given lines.
        QCOMPARE(update(1, tea), id);
        QCOMPARE(fixture.count("t_order", "orderid=? AND itemid=501", {id}), 1);
        QCOMPARE(fixture.count("t_order", "orderid=?", {id}), 2);

        // A paid order is never changed again.
        QVERIFY(database.exec("UPDATE d_order SET closed=1 WHERE id=?", {id}));
        header.note = "после оплаты";
        QCOMPARE(update(1, tea), 0);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QString("Счет закрыт..."));
        QCOMPARE(database.scalar("SELECT note FROM d_order WHERE id=?", {id}).toString(), QString("у окна"));
        QCOMPARE(fixture.count("t_order", "orderid=?", {id}), 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("setup");     // "line", "part", "header", "closed shift", "no employee"
        QTest::addColumn<QString>("message");   // the start of the one message shown
        const QString lines_error = "Ошибка выполнения запроса при сохранении табличной части счета! ";
        const QString header_error = "Ошибка выполнения запроса при сохранении шапки счета! ";
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "third line refused") << "line" << lines_error;
            TestDatabase::newRow(kind, "combo part refused") << "part" << lines_error;
            TestDatabase::newRow(kind, "header refused") << "header" << header_error;
            TestDatabase::newRow(kind, "closed shift") << "closed shift"
                                                       << "Нельзя сохранить счёт, если смена закрыта!";
            TestDatabase::newRow(kind, "no employee") << "no employee"
                                                      << "Не указан сотрудник при сохранении шапки счета!";
        }
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 100), OrderFixture::line(501, 1, 40),
                                  OrderFixture::line(502, 1, 60)};
        if (setup == "line") {
            lines[2].item_id = 503;
            QVERIFY2(database.exec(refusing_trigger(kind, "t_order")), qPrintable(database.lastError()));
        } else if (setup == "part") {
            order_table_struct combo = OrderFixture::combo_line(1, 300);
            combo.complex_array[1].item_id = 503;
            lines << combo;
            QVERIFY2(database.exec(refusing_trigger(kind, "t_order")), qPrintable(database.lastError()));
        } else if (setup == "header") {
            header.guest_count = 13;
            QVERIFY2(database.exec(refusing_header_trigger(kind)), qPrintable(database.lastError()));
        } else if (setup == "closed shift") {
            DM_WORK_BASE->close_change();
        } else {
            current_emp_id = 0;
        }
        QCOMPARE(fixture.save(header, lines), 0);
        QCOMPARE(seam.shown.size(), 1);
        QVERIFY2(seam.shown[0].text.startsWith(message), qPrintable(seam.shown[0].text));
        QCOMPARE(fixture.count("d_order"), 0);
        QCOMPARE(fixture.count("t_order"), 0);
    }
};

KUMBREX_TEST_MAIN(TestStoreSave)
#include "tst_store_save.moc"
