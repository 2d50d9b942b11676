// The order screen's line editing and the refusal of saved lines, offscreen through the prompt seam on both kinds:
// each button's checks, rights and passwords, the journal and suspicious actions, and the refusal's stored rows,
// ticket and reload.
#include "MainWindowParts.h"
#include "OrderFixture.h"
#include "SalesScreenTest.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

using namespace SalesScreenTest;

enum line_kind { no_line, unsaved, saved, combo, certificate, service };

void click(TFM_SALES &form, const QString &name)
{
    SalesScreenTest::click(&form, name);
}

// Soup 2 x 100 with 10 in stock, in the state of the kind.
order_table_struct soup(int kind)
{
    order_table_struct line = OrderFixture::line(500, 2, 100, "Суп");
    line.remain_count = 10;
    line.status = kind == saved ? 1 : 0;
    line.complex = kind == combo ? 1 : 0;
    line.certificate_id = kind == certificate ? 9 : 0;
    line.isservice = kind == service ? 1 : 0;
    return line;
}

// The point's passwords "1234" for every column the line buttons ask, and the employee's rights row (-1 none).
bool protect_point(TestDatabase &database, int rights)
{
    if (!database.exec("UPDATE s_automated_point SET pwdDiscount=?,pwdservicepercent=?,pwdDeleteFromOrder=?,"
                       "pwdrefuse=?,pwdChangePrice=? WHERE id=?",
                       {hash1234, hash1234, hash1234, hash1234, hash1234, OrderFixture::point}))
        return false;
    return rights < 0
           || database.exec("INSERT INTO t_employee_front_rights (id,empid,can_discount,can_service,can_delete_row,"
                            "can_refuse_row) VALUES (1,?,?,?,?,?)",
                            {OrderFixture::employee, rights, rights, rights, rights});
}

// The stored order the refusals work on: Суп 1 x 120, Чай 3 x 40, weighed Хлеб 1.5 x 200 and the combo Обед 2 x 200,
// 10 % discount and 5 % service.
int refusal_order(OrderFixture &fixture, TestDatabase &database)
{
    if (!database.exec("UPDATE s_items SET weight=1 WHERE id=503"))
        return 0;
    order_header_struct header = OrderFixture::header(10, 5);
    order_table_type lines = {OrderFixture::line(500, 1, 120, "Суп"), OrderFixture::line(501, 3, 40, "Чай"),
                              OrderFixture::line(503, 1.5, 200, "Хлеб"), OrderFixture::combo_line(2, 200)};
    return fixture.save(header, lines);
}

// The saved order's total against the sum of its stored top-level lines.
bool totals_agree(TestDatabase &database, int order_id)
{
    const double header = database.scalar("SELECT totalsum FROM d_order WHERE id=?", {order_id}).toDouble();
    const double lines =
        database.scalar("SELECT SUM(salesum) FROM t_order WHERE orderid=? AND parentid=0", {order_id}).toDouble();
    return qAbs(header - lines) < 0.005;
}

}

class TestSalesEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestModules> modules;
    QStringList tickets;

    static bool prepare_point(TestDatabase &database, OrderFixture &fixture)
    {
        if (!database.applySchema(screen_tables) || !fixture.open_shift())
            return false;
        current_interface = 4;
        return true;
    }

    // The screen with the stored order loaded, its line row selected.
    static void open_order(TFM_SALES &form, int order_id, int row)
    {
        QVERIFY(form.init_form_show(order_id, 0, QString()));
        main_part<QTableWidget>("order_grid", &form)->selectRow(row);
    }

private slots:
    void initTestCase()
    {
        modules = std::make_unique<TestModules>();
        register_work_base_slots();
    }

    void init()
    {
        tickets.clear();
        print_sub_ord_slot = [this](int order_id, const QSqlDatabase &, const QString &type_) {
            tickets << QString::number(order_id) + " " + type_;
            return true;
        };
    }

    void cleanup()
    {
        print_sub_ord_slot = nullptr;
        warn_about_remains = 0;
        not_allow_negative_remains_sale = 0;
        printsubord = 0;
    }

    void cleanupTestCase() { modules.reset(); }

    // Each line button on one line (or none), with the employee's rights row granting (1), withholding (0) or
    // missing (-1, the point password "1234" asked), and the answers typed.
    void edit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("short_stock");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("not_shown");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        const QString no_line_text = "Не выбрана позиция!";
        const QString wrong = "Не верный пароль!";
        const QStringList none;
        for (const QString &kind : TestDatabase::kinds()) {
            const auto row = [&](const char *name, const char *button, int line, int rights, const QStringList &answers,
                                 const QStringList &shown, const char *field, double value, bool short_stock = false,
                                 const QString &not_shown = QString()) {
                TestDatabase::newRow(kind, name) << QString(button) << line << rights << short_stock << answers
                                                 << shown << not_shown << QString(field) << value;
            };
            const char *quantity = "btn_change_quantity";
            row("quantity, no lines", quantity, no_line, -1, none, {no_line_text}, "lines", 0);
            row("quantity, saved", quantity, saved, -1, none, {"Нельзя изменит количество у сохраненного товара!"},
                "count", 2);
            row("quantity, combo", quantity, combo, -1, none,
                {"Нельзя изменять количество у комбо блюда! Количество выбирается при формировании кобмо-заказа с "
                 "помощью кнопки \"Количество\""},
                "count", 2);
            row("quantity, certificate", quantity, certificate, -1, {"t:3"},
                {"В счете можно продать только один сертификат..."}, "count", 2);
            row("quantity typed", quantity, unsaved, -1, {"t:3"}, {"Введите кол-во"}, "count", 3);
            row("quantity, keypad closed", quantity, unsaved, -1, {"n"}, none, "count", 2);
            row("quantity past the stock", quantity, unsaved, -1, {"t:20"}, {"Суп нехватает на складе!"}, "count", 2,
                true);
            row("quantity of a service past the stock", quantity, service, -1, {"t:20"}, none, "count", 20, true);
            const char *price = "btn_change_price";
            row("price, saved", price, saved, -1, none, {"Нельзя изменить цену у сохраненного товара!"}, "price", 100);
            row("price with the password", price, unsaved, 1, {"t:1234", "t:150"},
                {"Введите пароль для \"Изменение цены\"", "Введите цену"}, "price", 150);
            row("price, wrong password", price, unsaved, -1, {"t:0000", "t:150"}, {wrong}, "price", 100);
            const char *repeat = "btn_repeat";
            row("repeat of an unsaved line", repeat, unsaved, -1, {"t:3"}, {"Введите повторяемое количество"},
                "last_count", 5);
            row("repeat of a saved line", repeat, saved, -1, {"t:3"}, none, "last_count", 3);
            row("repeat of a combo", repeat, combo, -1, {"t:3"}, none, "last_count", 2, false,
                "Введите повторяемое количество");
            row("repeat past the stock", repeat, unsaved, -1, {"t:9"}, {"Суп нехватает на складе!"}, "last_count", 2,
                true);
            const char *remove = "btn_delete";
            row("delete, right granted", remove, unsaved, 1, none, none, "lines", 0);
            row("delete, right withheld", remove, unsaved, 0, none, {"Нет прав!", wrong}, "lines", 1);
            row("delete with the password", remove, unsaved, -1, {"t:1234"},
                {"Введите пароль для \"удаления из счета\""}, "lines", 0);
            row("delete, wrong password", remove, unsaved, -1, {"t:0000"}, {wrong}, "lines", 1);
            row("delete, no lines", remove, no_line, 1, none, {no_line_text}, "lines", 0);
            row("refusal withheld", remove, saved, 0, none, {"Нет прав!"}, "count", 2, false, wrong);
            row("refusal not confirmed", remove, saved, 1, {"n"}, {"Вы уверены, что хотите сделать отказ?"}, "count",
                2);
            const char *discount = "btn_manual_discount";
            row("discount granted", discount, unsaved, 1, {"t:15"}, {"Введите скидку"}, "discount", 15);
            row("discount of 100", discount, unsaved, 1, {"t:100"}, none, "discount", 100);
            row("discount above 100", discount, unsaved, 1, {"t:101"}, {"Неправильно ввели скидку..."}, "discount",
                0);
            row("discount, keypad closed", discount, unsaved, 1, {"n"}, none, "discount", 0);
            row("discount no whole number", discount, unsaved, 1, {"t:1.5"},
                {"'1.5' не является правильным целым числом"}, "discount", 0);
            row("discount with the password", discount, unsaved, -1, {"t:1234", "t:20"},
                {"Введите пароль для \"Скидки\""}, "discount", 20);
            row("discount withheld before the line", discount, no_line, 0, none, {wrong}, "lines", 0, false,
                no_line_text);
            row("discount on a saved line", discount, saved, 1, {"t:15"},
                {"На сохраненную позицию нельзя установить скидку!"}, "discount", 0);
            const char *service_button = "btn_manual_service";
            row("service granted", service_button, unsaved, 1, {"t:12"}, {"Введите сервис"}, "service", 12);
            row("service above 100", service_button, unsaved, 1, {"t:120"}, {"Неправильно ввели сервис..."},
                "service", 0);
            row("service, wrong password", service_button, unsaved, -1, {"t:0000"},
                {"Введите пароль для \"Сервиса\"", wrong}, "service", 0);
        }
    }
    void edit()
    {
        QFETCH(QString, button);
        QFETCH(int, line);
        QFETCH(int, rights);
        QFETCH(bool, short_stock);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, shown);
        QFETCH(QString, not_shown);
        QFETCH(QString, field);
        QFETCH(double, value);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(protect_point(database, rights));
        warn_about_remains = short_stock ? 1 : 0;
        not_allow_negative_remains_sale = short_stock ? 1 : 0;
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        if (line != no_line)
            form.order_table = {soup(line)};
        form.fill_order_grid();
        main_part<QTableWidget>("order_grid", &form)->selectRow(0);
        seam.shown.clear();
        queue_answers(seam, answers);
        click(form, button);
        for (const QString &text : shown)
            QVERIFY2(shown_with(seam, text), qPrintable(text));
        if (!not_shown.isEmpty())
            QVERIFY2(!shown_with(seam, not_shown), qPrintable(not_shown));
        const order_table_type &lines = form.order_table;
        if (field == "lines") {
            QCOMPARE(lines.size(), qsizetype(value));
            return;
        }
        QVERIFY(!lines.isEmpty());
        const double actual = field == "count"        ? lines[0].count
                              : field == "price"      ? lines[0].price
                              : field == "discount"   ? lines[0].discount_percent
                              : field == "service"    ? lines[0].service_percent
                                                      : lines.last().count;
        QCOMPARE(actual, value);
        if (field == "last_count" && lines.size() > 1) {
            // A repeat of a saved line is a new unsaved line at the same price; the saved line stays.
            QCOMPARE(lines.size(), qsizetype(2));
            QCOMPARE(lines[0].count, 2.0);
            QCOMPARE(lines[1].status, 0);
            QCOMPARE(lines[1].price, 100.0);
        }
    }

    // On a saved order that was unlocked: the journal lines and the suspicious actions of the line buttons.
    void journal_and_actions_data() { TestDatabase::addKinds(); }
    void journal_and_actions()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(protect_point(database, 1));
        order_header_struct header = OrderFixture::header();
        order_table_type stored = {OrderFixture::line(501, 2, 150, "Чай")};
        const int id = fixture.save(header, stored);
        QVERIFY(id);
        QVERIFY(database.exec("INSERT INTO z_strange_actions (orderid,action,descr) VALUES (?,1,'unlock')", {id}));
        TFM_SALES form;
        open_order(form, id, 0);
        const QString order = QString::number(id);

        queue_answers(seam, {"t:2"});
        click(form, "btn_repeat");
        QCOMPARE(OrderFixture::journal(5).last(), "Повтор позиции Чай в количестве 2 в счете №" + order + " - Иванова");
        QCOMPARE(form.order_table.size(), qsizetype(2));

        main_part<QTableWidget>("order_grid", &form)->selectRow(1);
        queue_answers(seam, {"t:15"});
        click(form, "btn_manual_discount");
        QCOMPARE(form.order_header.old_discount, -2);
        QCOMPARE(OrderFixture::journal(2).last(),
                 "Изменение скидки: Чай\r\nСтарое: 0\r\nНовое: 15 Сумма: " + QString::number(300 + 255));
        queue_answers(seam, {"t:10"});
        click(form, "btn_manual_service");
        QVERIFY(OrderFixture::journal(2).last().startsWith("Изменение сервиса: Чай\r\nСтарое: 0\r\nНовое: 10 Сумма: "));

        click(form, "btn_delete");
        QCOMPARE(OrderFixture::journal(5).last(), "Удаление позиции Чай в счете №" + order + " - Иванова");
        QCOMPARE(form.order_table.size(), qsizetype(1));
        QCOMPARE(fixture.count("z_strange_actions", "orderid=? AND action IN (3,4,7)", {id}), 3);
        QCOMPARE(fixture.count("z_strange_actions", "orderid=? AND action=3 AND itemid=501", {id}), 1);
    }

    // A refusal through "Удалить" on a line of the stored order, with the right granted.
    void refusal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<double>("refused");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tickets");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "1 of 1 without a prompt") << 0 << QStringList{"y"} << 1.0 << QString() << 0;
            TestDatabase::newRow(kind, "1 of 3 with its ticket") << 1 << QStringList{"y", "t:1"} << 1.0 << QString()
                                                                 << 1;
            TestDatabase::newRow(kind, "4 of 3") << 1 << QStringList{"y", "t:4"} << 0.0
                                                 << "Нельзя отказать большее количество товара чем есть на самом деле!"
                                                 << 1;
            TestDatabase::newRow(kind, "0.25 of a weighed line") << 2 << QStringList{"y", "t:0.25"} << 0.25
                                                                 << QString() << 0;
            TestDatabase::newRow(kind, "a combo") << 3 << QStringList{"y", "t:1"} << 1.0 << QString() << 1;
            TestDatabase::newRow(kind, "not confirmed") << 1 << QStringList{"n"} << 0.0 << QString() << 1;
        }
    }
    void refusal()
    {
        QFETCH(int, row);
        QFETCH(QStringList, answers);
        QFETCH(double, refused);
        QFETCH(QString, message);
        QFETCH(int, tickets);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(protect_point(database, 1));
        const int id = refusal_order(fixture, database);
        QVERIFY(id);
        printsubord = tickets;
        TFM_SALES form;
        open_order(form, id, row);
        const order_table_struct line = form.order_table[row];
        const qsizetype lines_before = form.order_table.size();
        queue_answers(seam, answers);
        click(form, "btn_delete");
        if (!message.isEmpty())
            QVERIFY(shown_with(seam, message));
        QVERIFY(totals_agree(database, id));
        if (refused == 0) {
            QCOMPARE(fixture.count("t_order", "orderid=? AND quantity<0", {id}), 0);
            QVERIFY(OrderFixture::journal(4).isEmpty());
            QVERIFY(this->tickets.isEmpty());
            QCOMPARE(form.order_table[row].count, line.count);
            return;
        }
        QSqlQuery stored(database.db());
        stored.prepare("SELECT id,quantity,price,discountsum,servicesum,coocked FROM t_order "
                       "WHERE orderid=? AND parentid=0 AND quantity<0");
        stored.addBindValue(id);
        QVERIFY(stored.exec() && stored.next());
        QCOMPARE(stored.value(1).toDouble(), -refused);
        QCOMPARE(stored.value(2).toDouble(), line.price);
        QCOMPARE(stored.value(5).toInt(), -line.pos_id);
        // The refusal carries its share of the line's discount and service, negative.
        QCOMPARE(qRound(stored.value(3).toDouble() * 100), qRound(-line.discount_sum / line.count * refused * 100));
        QCOMPARE(qRound(stored.value(4).toDouble() * 100), qRound(-line.service_sum / line.count * refused * 100));
        const int refusal_id = stored.value(0).toInt();
        QVERIFY(!stored.next());
        if (line.complex == 1) {
            QSqlQuery parts(database.db());
            parts.prepare("SELECT quantity,price FROM t_order WHERE parentid=? ORDER BY id");
            parts.addBindValue(refusal_id);
            QVERIFY(parts.exec());
            int count = 0;
            for (; parts.next(); ++count) {
                QCOMPARE(parts.value(0).toDouble(), -1.0);
                QCOMPARE(parts.value(1).toDouble(), 100.0);
            }
            QCOMPARE(count, 2);
        }
        QCOMPARE(OrderFixture::journal(4),
                 QStringList{"Отказ от позиции " + line.item_name + ", в количестве "
                             + QString::number(-refused, 'g', 15) + ", в счете №" + QString::number(id)
                             + " - Иванова"});
        QCOMPARE(this->tickets, tickets == 1 ? QStringList{QString::number(id) + " unsub"} : QStringList());
        // Reloaded from the store: the refused line shows what is left of it (a combo keeps its own rows).
        QCOMPARE(form.order_header.id, id);
        const bool merged = line.complex != 1;
        QCOMPARE(form.order_table.size(), merged ? lines_before : lines_before + 1);
        if (merged)
            QCOMPARE(form.order_table[row].count, line.count - refused);
    }

    // What fails around a refusal of 1 of 3: a ticket that does not print leaves the refusal standing; a store that
    // refuses or a sum check that fails writes nothing, and the line keeps its count.
    void refusal_failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        const QString warning = "Отказ произошел, но не распечатался чек, предупредите повара! ";
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "ticket printer throws") << "throw" << warning + "бумага кончилась" << true;
            TestDatabase::newRow(kind, "ticket not printed") << "false" << warning << true;
            TestDatabase::newRow(kind, "order paid meanwhile") << "paid" << "Счет закрыт..." << false;
            // The stored lines keep their shares of a fixed sum: the check refuses what would not add up.
            TestDatabase::newRow(kind, "fixed-sum discount")
                << "fixed" << "Сумма табличной части (210) и шапки (170) счета № 1 не совпадает!" << false;
        }
    }
    void refusal_failures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(bool, written);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(protect_point(database, 1));
        order_header_struct header = OrderFixture::header();
        order_table_type stored = {OrderFixture::line(500, 1, 120, "Суп"), OrderFixture::line(501, 3, 40, "Чай")};
        const int id = fixture.save(header, stored);
        QVERIFY(id);
        printsubord = 1;
        if (failure == "throw")
            print_sub_ord_slot = [](int, const QSqlDatabase &, const QString &) -> bool {
                throw std::runtime_error("бумага кончилась");
            };
        if (failure == "false")
            print_sub_ord_slot = [](int, const QSqlDatabase &, const QString &) { return false; };
        TFM_SALES form;
        open_order(form, id, 1);
        if (failure == "paid")
            QVERIFY(database.exec("UPDATE d_order SET closed=1 WHERE id=?", {id}));
        if (failure == "fixed") {
            form.order_header.use_sum_discount = 1;
            form.order_header.sum_value = 30;
        }
        TScreenLog::instance().clear();
        queue_answers(seam, {"y", "t:1"});
        click(form, "btn_delete");
        QVERIFY2(shown_with(seam, message), qPrintable(seam.shown.last().text));
        QCOMPARE(fixture.count("t_order", "orderid=? AND quantity<0", {id}), written ? 1 : 0);
        QVERIFY(totals_agree(database, id));
        QCOMPARE(OrderFixture::journal(4).size(), written ? 1 : 0);
        if (written) {
            QVERIFY(TScreenLog::instance().lines().join('\n').contains(message));
        } else {
            QCOMPARE(form.order_table[1].count, 3.0);
            QVERIFY(tickets.isEmpty());
            QCOMPARE(database.scalar("SELECT totalsum FROM d_order WHERE id=?", {id}).toDouble(), 240.0);
        }
    }

    // Lines typed after the order was saved stay on the screen, unsaved, and never enter the stored total.
    void refusal_keeps_unsaved_data() { TestDatabase::addKinds(); }
    void refusal_keeps_unsaved()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(protect_point(database, 1));
        order_header_struct header = OrderFixture::header();
        order_table_type stored = {OrderFixture::line(501, 3, 40, "Чай")};
        const int id = fixture.save(header, stored);
        QVERIFY(id);
        TFM_SALES form;
        open_order(form, id, 0);
        form.order_table.append(OrderFixture::line(503, 2, 30, "Хлеб"));
        form.fill_order_grid();
        main_part<QTableWidget>("order_grid", &form)->selectRow(0);
        queue_answers(seam, {"y", "t:1"});
        click(form, "btn_delete");
        QCOMPARE(database.scalar("SELECT totalsum FROM d_order WHERE id=?", {id}).toDouble(), 80.0);
        QVERIFY(totals_agree(database, id));
        QCOMPARE(fixture.count("t_order", "orderid=? AND itemid=503", {id}), 0);
        QCOMPARE(form.order_table.size(), qsizetype(2));
        QCOMPARE(form.order_table[0].count, 2.0);
        QCOMPARE(form.order_table[1].item_name, QString("Хлеб"));
        QCOMPARE(form.order_table[1].status, 0);
        QCOMPARE(form.before_refuse.size(), qsizetype(1));
        QCOMPARE(form.order_header.total_sum, 140.0);
    }
};

KUMBREX_TEST_MAIN(TestSalesEdit)
#include "tst_sales_edit.moc"
