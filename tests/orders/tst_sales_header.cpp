// The order screen's header controls offscreen through the prompt seam on both kinds: the client and its card by
// interface, a client of another price type, a card scanned into the barcode field, the order-wide discount and
// service with their passwords, limits and journal, the table and the guests.
#include "MainWindowParts.h"
#include "OrderFixture.h"
#include "SalesScreenTest.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

using namespace SalesScreenTest;

// The id of the client row that prepare_point inserts and of the client the lookup offers. The two
// have to agree: the tests set no name on the offered client, so the name expected in the journal
// is the one in that row.
constexpr int client_id = 7;

// Takes the form by reference, as the tests hold it. The call below is qualified because inside
// this namespace the bare name finds this function and not the one that takes a pointer.
void click(TFM_SALES &form, const QString &name)
{
    SalesScreenTest::click(&form, name);
}

// The journal lines of type 2 that begin so.
QStringList journal_of(const QString &start)
{
    // The start is escaped so that its characters match literally, and the anchor keeps out lines
    // that only mention it further on. All matches are returned, so comparing with a list of one
    // also proves that no second line was written.
    return OrderFixture::journal(2).filter(QRegularExpression("^" + QRegularExpression::escape(start)));
}

}

// Test functions run once per data row. ORDER_FIXTURE_OPEN supplies database, fixture and seam,
// prepare_point fills the tables and sets the interface, and the form is built after that. Answers
// are queued before the click that will ask for them. The client lookup is replaced for the whole
// class by a stub that reads the offered_ fields at the moment of the call, so a test has to fill
// those before it clicks.
class TestSalesHeader : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestModules> modules;
    // What the lookup stub hands over, together with offered_card. init() blanks both before each
    // row, and while client_id is 0 the stub returns false, so no client counts as chosen.
    client_struct offered_client;
    discount_struct offered_card;
    // One entry per lookup, written as id, colon, barcode: "0:" for a press of the client button,
    // "0:2000123" for a scanned card.
    QStringList lookups;

    // The fixture's point with the screen's tables, a shift, the client Петров and two tables, at the interface;
    // the screen with a new order of Суп 2 x 100.
    static bool prepare_point(TestDatabase &database, OrderFixture &fixture, int interface)
    {
        // The schema comes first because the inserts need its tables, and the chain stops at the
        // first failure, which the caller's QVERIFY then reports. Table 1 has a service percent of
        // its own, 15; table 2 has -1, which stands for the point's percent.
        if (!database.applySchema(screen_tables) || !fixture.open_shift()
            || !database.exec("INSERT INTO s_clients (id,name) VALUES (?,'Петров')", {client_id})
            || !database.exec("INSERT INTO s_objects (id,name,servicepercent) VALUES (1,'Стол 1',15),(2,'Стол 2',-1)")
            || !database.exec("UPDATE s_automated_point SET pwdDiscount=?,pwdservicepercent=? WHERE id=?",
                              {hash1234, hash1234, OrderFixture::point}))
            return false;
        // cleanup() does not put this global back, so each test sets it through this helper before
        // it builds its form.
        current_interface = interface;
        return true;
    }

    static void new_order(TFM_SALES &form)
    {
        // A QVERIFY that fails here records the failure but returns from this helper, not from the
        // test that called it.
        QVERIFY(form.init_form(true, false));
        form.order_table = {OrderFixture::line(500, 2, 100, "Суп")};
        // The table was just replaced by hand, so the header's totals are stale until this call. 2
        // x 100 gives 200 before any percent.
        recalc_order(form.order_header, form.order_table, false);
    }

    // A new order on the screen, and no client looked up so far.
    void start_order(TFM_SALES &form)
    {
        // Clearing comes second, so that a lookup made while the order opens would not be counted
        // and a test can expect exactly its own.
        new_order(form);
        lookups.clear();
    }

private slots:
    void initTestCase()
    {
        modules = std::make_unique<TestModules>();
        register_work_base_slots();
        // The stub captures this test object and stays installed for all tests of the class;
        // cleanupTestCase takes it out again.
        select_client_slot = [this](int id, const QString &bar_code, client_struct &client, discount_struct &card) {
            lookups << QString::number(id) + ":" + bar_code;
            client = offered_client;
            card = offered_card;
            return offered_client.client_id != 0;
        };
    }

    void init()
    {
        lookups.clear();
        offered_client = client_struct();
        offered_card = discount_struct();
        // The point's own percent. A card or table whose percent is -1 ends up with these 10.
        point_service_percent = 10;
        use_service_percent = 1;
    }

    void cleanup()
    {
        // Runs after each row, also after a failed one. The hall map slots, useTableDesign and the
        // registry value are set by single tests; left behind, they would change what the table
        // button or the barcode field does in the next row.
        point_service_percent = 0;
        use_service_percent = 0;
        useTableDesign = 0;
        show_object_design_slot = nullptr;
        object_has_orders_slot = nullptr;
        delete_registry_value("search_client_by_bc");
    }

    void cleanupTestCase()
    {
        select_client_slot = nullptr;
        modules.reset();
    }

    // The chosen client's card by interface kind: cafe (3, 5, 11) or fast food (4, 6) flags, the point's service for
    // -1, and a certificate that goes with the card's discounts.
    void client_card_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("interface");
        QTest::addColumn<QList<int>>("flags");   // discounts in cafe, in fast food, service in cafe, in fast food
        QTest::addColumn<int>("service_percent");
        QTest::addColumn<int>("fixed_sum");
        QTest::addColumn<bool>("certificate");
        QTest::addColumn<QList<double>>("expected");   // discount %, service %, sum value, use certificates, its id
        for (const QString &kind : TestDatabase::kinds()) {
            // Interface 3 reads the cafe flags, the first and third of the list. Both are 1, so
            // the card's 5 percent applies, and its service of -1 turns into the point's 10.
            TestDatabase::newRow(kind, "cafe card, the point's service")
                << 3 << QList<int>{1, 0, 1, 0} << -1 << 0 << false << QList<double>{5, 10, 0, 0, 0};
            // The same flags at interface 4: now the second and fourth count, both 0, so neither
            // the 5 percent nor the service of 8 reaches the order.
            TestDatabase::newRow(kind, "cafe flags in fast food")
                << 4 << QList<int>{1, 0, 1, 0} << 8 << 0 << false << QList<double>{0, 0, 0, 0, 0};
            // Discounts and service are switched separately: the fixed sum of 50 falls away with
            // the discount flag at 0, while the service of 8 stays with its own flag at 1.
            TestDatabase::newRow(kind, "fast food without discounts drops the fixed sum")
                << 4 << QList<int>{0, 0, 0, 1} << 8 << 50 << false << QList<double>{0, 8, 0, 0, 0};
            // An allowed certificate puts its 300 into the header's sum value and its id 9 beside
            // it, on top of the 5 percent.
            TestDatabase::newRow(kind, "certificate with the discounts")
                << 6 << QList<int>{0, 1, 0, 0} << 8 << 0 << true << QList<double>{5, 0, 300, 1, 9};
            // The cafe discount flag does not help at interface 4, so the certificate is refused
            // along with the discount: sum, use flag and id all stay 0.
            TestDatabase::newRow(kind, "certificate without the discounts")
                << 4 << QList<int>{1, 0, 0, 0} << 8 << 0 << true << QList<double>{0, 0, 0, 0, 0};
        }
    }
    void client_card()
    {
        QFETCH(int, interface);
        QFETCH(QList<int>, flags);
        QFETCH(int, service_percent);
        QFETCH(int, fixed_sum);
        QFETCH(bool, certificate);
        QFETCH(QList<double>, expected);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, interface));
        TFM_SALES form;
        start_order(form);
        // Read before the line gets its manual percent and before the click, in the 15-digit
        // format that the journal check below also uses for the sum afterwards.
        const QString total_before = QString::number(form.order_header.total_sum, 'g', 15);
        // There to be overwritten: in the first row the line must end at the card's 5, not at 20.
        // A header that ends with use_sum_discount at 1 is the exception, where the line keeps its
        // 20.
        form.order_table[0].discount_percent = 20;
        form.order_table[0].new_discount = 1;
        offered_client = client_struct();
        offered_client.client_id = client_id;
        offered_client.price_type_id = 0;
        offered_card.discount_id = 3;
        offered_card.percentvalue = 5;
        offered_card.usediscountsincafe = flags[0];
        offered_card.usediscountsinfastfood = flags[1];
        offered_card.useserviceincafe = flags[2];
        offered_card.useserviceinfastfood = flags[3];
        offered_card.servicepercent = service_percent;
        offered_card.usesumdiscount = fixed_sum > 0 ? 1 : 0;
        offered_card.sumvalue = fixed_sum;
        offered_card.usecertificates = certificate ? 1 : 0;
        offered_card.certificateid = certificate ? 9 : 0;
        offered_card.certificate_sum = certificate ? 300 : 0;
        click(form, "btn_client");
        QCOMPARE(lookups, QStringList{"0:"});
        const order_header_struct &header = form.order_header;
        QCOMPARE(header.client_id, client_id);
        QCOMPARE(header.discount_id, 3);
        // A chosen card leaves -1 here, whereas a percent typed on the keypad leaves the former
        // percent, as order_percent checks.
        QCOMPARE(header.old_discount, -1);
        // QCOMPARE takes two values of one type, hence the casts to the double of the expected
        // list.
        QCOMPARE(double(header.discount_percent), expected[0]);
        QCOMPARE(double(header.service_percent), expected[1]);
        QCOMPARE(header.sum_value, expected[2]);
        QCOMPARE(double(header.use_certificates), expected[3]);
        QCOMPARE(double(header.t_certificate_id), expected[4]);
        // The manual line percent gave way to the card's.
        QCOMPARE(form.order_table[0].discount_percent, header.use_sum_discount == 1 ? 20 : header.discount_percent);
        QCOMPARE(journal_of("Изменение клиента"),
                 QStringList{"Изменение клиента\r\nСтарый: НЕ ВЫБРАНО\r\nСумма до: " + total_before
                             + "\r\nНовый: Петров\r\nСкидка: "
                             + QString::number(expected[0]) + "%\r\nСервис: " + QString::number(expected[1])
                             + "%\r\nСумма после: " + QString::number(header.total_sum, 'g', 15)});
        QVERIFY(form.was_modyfied_h);
    }

    // A client of another price type: "Нет" leaves client, card and totals as they were.
    void other_price_type_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "kept") << "n";
            TestDatabase::newRow(kind, "taken") << "y";
        }
    }
    void other_price_type()
    {
        QFETCH(QString, answer);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 4));
        // Keeps service out of the totals, so that they show the discount alone.
        use_service_percent = 0;
        TFM_SALES form;
        new_order(form);
        offered_client = client_struct();
        offered_client.client_id = client_id;
        // The new order has price type 0. The difference brings up the question; the other tests
        // offer a client of type 0 and are not asked.
        offered_client.price_type_id = 2;
        offered_card.discount_id = 3;
        offered_card.percentvalue = 5;
        offered_card.usediscountsinfastfood = 1;
        // Queued before the click, because the question is put and answered while the click is
        // being handled.
        queue_answers(seam, {answer});
        click(form, "btn_client");
        QVERIFY(shown_with(seam, "Выбранный клиент имеет другой тип цен! Перезаполнить табличную часть? (Все текущие "
                                 "цены будут перезаполнены и будет установлен новый клиент!)"));
        const bool taken = answer == "y";
        QCOMPARE(form.order_header.client_id, taken ? client_id : 0);
        QCOMPARE(form.order_header.discount_id, taken ? 3 : 0);
        QCOMPARE(form.order_header.type_price_id, taken ? 2 : 0);
        // 190 is 2 x 100 less the card's 5 percent, so the line still stands at 100 after the
        // table was filled again. Refused, the order stays at 200.
        QCOMPARE(form.order_header.total_sum, taken ? 190.0 : 200.0);
        QCOMPARE(form.was_modyfied_h, taken);
    }

    // With client cards in the barcode field a scan looks the card up; a closed keypad looks nothing up; the client
    // box takes a typed code.
    void card_scan_data() { TestDatabase::addKinds(); }
    void card_scan()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 4));
        set_registry_value("search_client_by_bc", "1");
        TFM_SALES form;
        start_order(form);
        offered_client = client_struct();
        offered_client.client_id = client_id;
        offered_client.price_type_id = 0;
        main_part<QLineEdit>("edt_shtrih", &form)->setText("2000123");
        click(form, "btn_shtrih");
        QCOMPARE(lookups, QStringList{"0:2000123"});
        QCOMPARE(form.order_header.client_id, client_id);
        // The first scan emptied the field, so this press opens the keypad. No answer is queued
        // for it, which counts as closing it, and the number of lookups stays at 1.
        click(form, "btn_shtrih");
        QVERIFY(shown_with(seam, "Введите штрих-код клиента"));
        QCOMPARE(lookups.size(), 1);
        // A touch on the client box asks the card's code.
        form.show();
        queue_answers(seam, {"t:4455"});
        QTest::mouseClick(main_part<QLineEdit>("edt_client", &form), Qt::LeftButton);
        QVERIFY(shown_with(seam, "Введите код клиента"));
        QCOMPARE(lookups.last(), QString("0:4455"));
    }

    // The order-wide discount and service: the point password, the keypad (a cancel gives the percent back), the
    // limit of 100 and the journal of a saved order naming what was typed.
    void order_percent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("order_id");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("old_percent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("journal");
        for (const QString &kind : TestDatabase::kinds()) {
            // Fixes the column order in one place; each call below gives button, order id,
            // answers, percent, former percent, message and journal line.
            const auto row = [&](const char *name, const char *button, int order_id, const QStringList &answers,
                                 int percent, int old_percent, const QString &message, const QString &journal) {
                TestDatabase::newRow(kind, name)
                    << QString(button) << order_id << answers << percent << old_percent << message << journal;
            };
            // The first answer is the password, the second the percent. 200 less 15 percent is
            // 170, and the 7 in force before becomes the former percent.
            row("discount 15", "btn_discount", 12, {"t:1234", "t:15"}, 15, 7, QString(),
                "Изменение скидки\r\nСтарая: 7\r\nНовая: 15 Сумма: 170");
            // Above 100 the percent becomes 0, not the old 7, so the sum goes back to 200. The
            // journal still names the 150 that was typed.
            row("discount 150", "btn_discount", 12, {"t:1234", "t:150"}, 0, 7, "Неправильно ввели скидку...",
                "Изменение скидки\r\nСтарая: 7\r\nНовая: 150 Сумма: 200");
            // A closed keypad counts as entering the 7 again: the former percent moves from 3 to 7
            // and a journal line is written, with 200 less 7 percent as the sum.
            row("discount keypad closed", "btn_discount", 12, {"t:1234", "n"}, 7, 7, QString(),
                "Изменение скидки\r\nСтарая: 7\r\nНовая: 7 Сумма: 186");
            // Text that is no number stops the change altogether: the former percent keeps its 3
            // and nothing is journalled. A wrong password, in the next row, ends the same way
            // before the keypad opens.
            row("discount no whole number", "btn_discount", 12, {"t:1234", "t:abc"}, 7, 3,
                "'abc' не является правильным целым числом", QString());
            row("discount, wrong password", "btn_discount", 12, {"t:0000"}, 7, 3, "Не верный пароль!", QString());
            row("discount of a new order", "btn_discount", 0, {"t:1234", "t:15"}, 15, 7, QString(), QString());
            // Service is reckoned on the sum before the discount: 200 less 7 percent is 186, plus
            // 20 percent of 200, which is 40, makes 226.
            row("service 20", "btn_service", 12, {"t:1234", "t:20"}, 20, 0, QString(),
                "Изменение обслуживания\r\nСтарый: 0\r\nНовый: 20 Сумма:226");
            row("service 120", "btn_service", 12, {"t:1234", "t:120"}, 0, 0, "Неправильно ввели сервис...",
                "Изменение обслуживания\r\nСтарый: 0\r\nНовый: 120 Сумма:186");
        }
    }
    void order_percent()
    {
        QFETCH(QString, button);
        QFETCH(int, order_id);
        QFETCH(QStringList, answers);
        QFETCH(int, percent);
        QFETCH(int, old_percent);
        QFETCH(QString, message);
        QFETCH(QString, journal);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 4));
        use_service_percent = 0;
        TFM_SALES form;
        new_order(form);
        // The id alone makes the order count as saved for the journal: with 12 a change is
        // journalled, with 0 it is not.
        form.order_header.id = order_id;
        // 7 in force and 3 as the former percent differ on purpose: an old_percent of 7 shows that
        // the change went through, one of 3 that nothing was touched.
        form.order_header.discount_percent = 7;
        form.order_header.old_discount = 3;
        recalc_order(form.order_header, form.order_table, false);
        queue_answers(seam, answers);
        click(form, button);
        const bool discount = button == "btn_discount";
        const order_header_struct &header = form.order_header;
        QCOMPARE(discount ? header.discount_percent : header.service_percent, percent);
        QCOMPARE(discount ? header.old_discount : header.old_service, old_percent);
        if (!message.isEmpty())
            QVERIFY2(shown_with(seam, message), qPrintable(message));
        const QString start = discount ? "Изменение скидки" : "Изменение обслуживания";
        // An empty journal column demands that no line with this start exists, not merely that
        // none is compared.
        QCOMPARE(journal_of(start), journal.isEmpty() ? QStringList() : QStringList{journal});
    }

    // The table picker, or the hall map: a percent of -1 gives the point's; choosing the same table again marks the
    // header changed only when the hall map lost the order's link to it.
    void table_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("hall_map");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("service_percent");
        QTest::addColumn<bool>("changed");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "picker, own percent") << false << 1 << false << 15 << true;
            TestDatabase::newRow(kind, "picker, percent -1") << false << 2 << false << 10 << true;
            TestDatabase::newRow(kind, "picker closed") << false << 0 << false << 0 << false;
            // The order already stands at table 2, so choosing it again changes nothing as long as
            // the link exists. Without the link, in the next row, the same choice must mark the
            // header changed so that it gets saved.
            TestDatabase::newRow(kind, "hall map, same table linked") << true << 2 << true << 10 << false;
            TestDatabase::newRow(kind, "hall map, same table unlinked") << true << 2 << false << 10 << true;
        }
    }
    void table()
    {
        QFETCH(bool, hall_map);
        QFETCH(int, chosen);
        QFETCH(bool, linked);
        QFETCH(int, service_percent);
        QFETCH(bool, changed);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 4));
        use_service_percent = 0;
        TFM_SALES form;
        new_order(form);
        if (hall_map) {
            useTableDesign = 1;
            // Set beforehand so that the hall map's answer, table 2, is the table the order
            // already has.
            form.order_header.object_id = 2;
            show_object_design_slot = [chosen](const QString &mode, QString &name, int &id, int &percent, int, int) {
                name = mode;
                id = chosen;
                // Handed back as -1 so that the screen has to put in the point's 10 by itself.
                percent = -1;
                return true;
            };
            object_has_orders_slot = [linked](int object_id) { return linked && object_id == 2; };
        } else {
            // The picker lists "Стол 1", "Стол 2".
            queue_answers(seam, chosen == 0 ? QStringList{"n"} : QStringList{"r:" + QString::number(chosen - 1)});
        }
        click(form, "btn_table");
        QCOMPARE(form.order_header.object_id, chosen == 0 ? 0 : chosen);
        QCOMPARE(form.order_header.service_percent, service_percent);
        QCOMPARE(form.was_modyfied_h, changed);
        if (chosen != 0)
            QCOMPARE(main_part<QLineEdit>("edt_table", &form)->text(), "Стол " + QString::number(chosen));
    }

    void guests_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("guests");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "four") << "4" << 4;
            // 2.5 is refused as a whole number and the count stays at the new order's 1; the
            // header then must not count as changed.
            TestDatabase::newRow(kind, "no whole number") << "2.5" << 1;
        }
    }
    void guests()
    {
        QFETCH(QString, typed);
        QFETCH(int, guests);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture, 3));
        TFM_SALES form;
        new_order(form);
        queue_answers(seam, {"t:" + typed});
        click(form, "btn_guest_count");
        QVERIFY(shown_with(seam, "Введите кол-во гостей"));
        QCOMPARE(form.order_header.guest_count, guests);
        QCOMPARE(form.was_modyfied_h, guests != 1);
        QCOMPARE(main_part<QLineEdit>("edt_guest_count", &form)->text(), QString::number(guests));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
KUMBREX_TEST_MAIN(TestSalesHeader)
#include "tst_sales_header.moc"
