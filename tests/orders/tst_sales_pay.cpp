// Paying from the order screen offscreen, on both kinds of database, with stand-ins for the payment dialog and the
// fiscal register and the back-office emulator for certificates and deposits: a new and a deferred order, the stock
// question, a deposit written off before a failing fiscal check, and a certificate used without a connection.
#include "MainWindowParts.h"
#include "OrderFixture.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <stdexcept>

namespace {

// prepare_point applies these before its inserts; t_employee_front_rights and d_balance_total have
// to be in the list because it puts the cashier's right and the client's deposit into them.
const QStringList screen_tables = {"t_employee_front_rights", "chat", "s_prices_types", "t_menu_items",
                                   "d_stop_list", "s_shtrih", "c_key_bindings", "d_balance_total"};
const QString deposit_script = QStringLiteral("/front/php_local/set_deposit.php");
const QString certificates_script = QStringLiteral("/front/php_local/update_t_certificates.php");
// Used twice on purpose: prepare_point writes it to cumulativeTypePay, and the payment dialog's
// lambda uses it for the deposit share. The two have to agree for the 40 in the split to be
// written off as a deposit.
constexpr int deposit_type = OrderFixture::other_type;
// The JSON row in init() repeats this 7 as a literal, so the two change together.
constexpr int client = 7;
constexpr int card = 9;

// Matches a part of the prompt's text, so callers can leave out wording around it; an empty text
// would match the first prompt. With no prompts shown the answer is false.
bool shown(const TPromptSeam &seam, const QString &text)
{
    for (const TPromptShown &prompt : seam.shown)
        if (prompt.text.contains(text))
            return true;
    return false;
}

QTabWidget *tab_control(QWidget *form)
{
    return main_part<QTabWidget>("div_tab", form);
}

// The order id followed at once by its creation time, as the back office keys a settlement.
bool keyed_by_order(const QString &field, int order_id)
{
    // Anchored at both ends and built once. For order 12 the field has to begin with "12" and
    // mid(2) has to leave exactly a date and a time; a field made for order 123 leaves a "3"
    // before the year, so the four digits are not followed by a dash and it fails.
    static const QRegularExpression time("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    const QString id = QString::number(order_id);
    return field.startsWith(id) && time.match(field.mid(id.size())).hasMatch();
}

}

// Clicking the pay button drives the real screen code, which calls out through two global slots
// filled in initTestCase. Those lambdas read fiscal_answer and deposit_share at the moment of the
// call, so a test steers a payment by setting the fields before pay(form) and reads the call lists
// after it. The outcome is then checked in three places: the local database, the emulator's
// requests and rows, and the screen's own header, lines and tabs.
class TestSalesPay : public QObject
{
    Q_OBJECT

    TestBackoffice backoffice;
    QStringList dialog_calls;
    // One entry per call, as "<order id> <operation>", so a test sees which id reached the
    // register as well as how often.
    QStringList fiscal_calls;
    // The text the register's lambda returns; "ok" lets the payment through, and the deposit test
    // uses another text as a refusal.
    QString fiscal_answer = "ok";
    double deposit_share = 0;   // a split payment with that share from the deposit; 0 pays it all in cash

    // Stops at the first step that fails, and the schema has to come before the inserts. The rows
    // belong together: card 9 is a discount with the cumulative system on, client 7 has a local
    // deposit of 100, and the point names deposit_type as its cumulative pay type. The 100 equals
    // the emulator's row from init(), so later differences between the two balances come from the
    // payments.
    bool prepare_point(TestDatabase &database, OrderFixture &fixture)
    {
        if (!database.applySchema(screen_tables) || !fixture.open_shift())
            return false;
        current_interface = 4;
        return database.exec("INSERT INTO t_employee_front_rights (id,empid,can_delete_row) VALUES (1,?,1)",
                             {OrderFixture::employee})
               && database.exec("UPDATE s_automated_point SET cumulativeTypePay=?", {deposit_type})
               && database.exec("INSERT INTO s_discount (id,name,useCumulativeSystemInFastFood) VALUES (?,'Депозит',1)",
                                {card})
               && database.exec("INSERT INTO s_clients (id,name) VALUES (?,'Петров')", {client})
               && database.exec("INSERT INTO d_balance_total (id,clientid,deposit) VALUES (1,?,100)", {client});
    }

    // A new order of the client's card on the screen: 1.5 x 120 and 2 x 40.
    static void put_order(TFM_SALES &form)
    {
        form.order_header.client_id = client;
        form.order_header.discount_id = card;
        form.order_table = {OrderFixture::line(500, 1.5, 120, "Суп"), OrderFixture::line(501, 2, 40, "Чай")};
        // Has to follow the lines, since the total is worked out from them: 1.5 x 120 = 180 and 2
        // x 40 = 80 give the 260 that pay() looks for in d_order.
        recalc_order(form.order_header, form.order_table, false);
        form.was_modyfied_h = true;
        form.was_modyfied_t = true;
    }

    // The screen with tabs, its order deferred on the first tab and shown again.
    static void defer_order(TFM_SALES &form)
    {
        // QVERIFY in a helper returns from the helper only. A failure here marks the test as
        // failed, but the calling test goes on with its next line.
        QVERIFY(form.init_form(true, false));
        form.show_btns();
        form.show();
        put_order(form);
        // Index 1 is the "+" tab at this point. Leaving tab 0 stores its order as deferred, and
        // going back loads it from the database, so afterwards the screen holds the restored order
        // with its temporary id.
        tab_control(&form)->setCurrentIndex(1);
        tab_control(&form)->setCurrentIndex(0);
        QVERIFY(form.deferred_tab_id() > 0);
        QCOMPARE(form.order_header.id, form.deferred_tab_id());
    }

    // An overload beside the test slot pay(), kept outside the slots section. click() runs the
    // handler before it returns, so the checks can follow directly; on a disabled button it would
    // do nothing.
    static void pay(TFM_SALES &form)
    {
        main_part<QPushButton>("btn_pay", &form)->click();
    }

    // A failed request gives an empty string, which then fails the comparison with the expected
    // amount. Going through QVariant yields text whether the emulator's JSON holds the deposit as
    // a number or as a string; QJsonValue::toString alone gives nothing for a number.
    QString emulator_deposit()
    {
        QByteArray answer;
        if (!backoffice.control({"action=get_row", "table=d_balance_total", "id=1"}, &answer))
            return QString();
        return QJsonDocument::fromJson(answer).object().value("deposit").toVariant().toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        register_work_base_slots();
        // Plays a cashier who accepts the dialog with 10 more than the total, so 260 is paid with
        // 270. With a deposit share of 40 the split is 40 from the deposit and 220 in cash, for
        // which 230 is handed over, and payment_id is 0 because no single pay type covers the
        // order.
        show_pay_form_slot = [this](order_header_struct &header, order_table_type &, const QString &mode, bool) {
            dialog_calls << mode;
            header.sum_from_client = header.total_sum + 10;
            header.payment_id = deposit_share > 0 ? 0 : OrderFixture::cash_type;
            // The same header comes back on a second attempt, so the split left by the first has
            // to go before a new one is set.
            header.payTypes.clear();
            if (deposit_share > 0)
                header.payTypes = {{deposit_type, deposit_share, 0},
                                   {OrderFixture::cash_type, header.total_sum - deposit_share,
                                    header.total_sum - deposit_share + 10}};
            return true;
        };
        // The call is recorded before the answer is given, so a refused check counts as a call
        // too.
        print_fiscal_check_slot = [this](int order_id, const QString &operation) {
            fiscal_calls << QString::number(order_id) + " " + operation;
            return fiscal_answer;
        };
    }

    void cleanupTestCase()
    {
        // The slots are globals whose lambdas hold this object's pointer, so they are emptied
        // before the object goes away.
        show_pay_form_slot = nullptr;
        print_fiscal_check_slot = nullptr;
        backoffice.close();
    }

    void init()
    {
        QVERIFY(backoffice.reset());
        QVERIFY(backoffice.control({"action=reset_tables"}));
        QVERIFY(backoffice.control({"action=put_row", "table=d_balance_total",
                                    "row={\"id\":1,\"clientid\":7,\"deposit\":100}"}));
        // cleanup() ends with forgetSignIn(), so the login and password have to be written again
        // before the next test can sign in.
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        // Set before a test builds its screen, because defer_order and pay() count on the order
        // tabs.
        few_orders = 1;
    }

    // Runs after a failed test as well, so a refusal or deposit share set halfway does not reach
    // the next data row.
    void cleanup()
    {
        dialog_calls.clear();
        fiscal_calls.clear();
        fiscal_answer = "ok";
        deposit_share = 0;
        few_orders = 0;
        TestBackoffice::forgetSignIn();
    }

    // A new and a deferred order paid: stored closed with their pay type, the fiscal check of the stored order, the
    // deferred order's rows gone, and a new order on the screen. A bill that fails to print after the commit is
    // told and ends the screen; a deferred order gone meanwhile (paid at another till) is not paid again.
    void pay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("deferred");
        QTest::addColumn<QString>("fault");   // "none", "bill", "gone"
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "new order") << false << "none";
            TestDatabase::newRow(kind, "deferred order") << true << "none";
            TestDatabase::newRow(kind, "the bill fails to print") << false << "bill";
            TestDatabase::newRow(kind, "deferred order paid elsewhere") << true << "gone";
        }
    }
    void pay()
    {
        QFETCH(bool, deferred);
        QFETCH(QString, fault);
        // The macro supplies database, fixture and seam, the names used below without a
        // declaration.
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        printorder = fault == "bill" ? 1 : 0;
        // Installed for the other rows too. There printorder is 0, and a bill printed regardless
        // would throw and show up in the message check below.
        print_order_slot = [](int, const QSqlDatabase &, bool) -> bool { throw std::runtime_error("нет бумаги"); };
        TFM_SALES form;
        if (deferred) {
            defer_order(form);
        } else {
            QVERIFY(form.init_form(true, false));
            form.show_btns();
            form.show();
            put_order(form);
        }
        // Takes away only the stored header, while the screen still holds the order it loaded, as
        // happens when another till finishes the order first.
        if (fault == "gone")
            QVERIFY(database.exec("DELETE FROM d_order_temp"));
        pay(form);
        // Put back before the checks, since a failing check leaves the function at once and the
        // throwing slot would stay installed.
        print_order_slot = nullptr;
        printorder = 0;
        if (fault == "gone") {
            QVERIFY(shown(seam, "Отложенный счет не найден: он уже оплачен или удален на другой кассе."));
            QCOMPARE(fixture.count("d_order"), 0);
            QVERIFY(fiscal_calls.isEmpty());
            QCOMPARE(form.order_table.size(), 2);
            return;
        }
        // Compares two booleans, so the message has to appear in the "bill" row and has to be
        // absent in the others.
        QCOMPARE(shown(seam, "Счет был сохранен, но произошла ошибка при печати счета на оплату!\r\nнет бумаги"),
                 fault == "bill");
        QCOMPARE(form.result(), fault == "bill" ? 13 : 0);
        QCOMPARE(dialog_calls, QStringList({"pay"}));
        QCOMPARE(fixture.count("d_order", "closed=1 AND paymentid=? AND totalsum=260 AND sumfromclient=270",
                               {OrderFixture::cash_type}),
                 1);
        const int id = database.scalar("SELECT id FROM d_order").toInt();
        // The register gets the id of the stored d_order row, not the temporary id a deferred
        // order had.
        QCOMPARE(fiscal_calls, QStringList({QString::number(id) + " sale"}));
        QCOMPARE(fixture.count("d_order_temp"), 0);
        QCOMPARE(fixture.count("t_order_temp"), 0);
        QVERIFY(form.order_table.isEmpty());
        QCOMPARE(form.order_header.id, 0);
        QCOMPARE(form.order_header.closed, 0);
        QCOMPARE(tab_control(&form)->tabText(tab_control(&form)->currentIndex()), QString("Новый счет"));
        // What remains is the new order and the "+" tab; a third tab would mean the paid deferred
        // order kept its own.
        QCOMPARE(tab_control(&form)->count(), 2);
        // isHidden() tells whether the panel itself was hidden. In the "bill" row the screen has
        // already ended, so isVisible() would be false there whatever the panel's state.
        QVERIFY(!main_part<QWidget>("div_order_header", &form)->isHidden());
    }

    // Two lines of one item, 2 and 3 against a stock of 4, are both named in the question; "Нет" pays nothing.
    void stock_question_data() { TestDatabase::addKinds(); }
    void stock_question()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        warn_about_remains = 1;
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        form.show();
        form.order_table = {OrderFixture::line(500, 2, 120, "Суп"), OrderFixture::line(501, 1, 40, "Чай"),
                            OrderFixture::line(500, 3, 120, "Суп"), OrderFixture::line(502, 1, 300, "Стрижка")};
        // Neither soup line exceeds the stock of 4 alone, but 2 + 3 = 5 does, so the check has to
        // add up the lines of an item. The tea gets 5 for a quantity of 1 and stays unnamed; the
        // last line keeps a stock of 0 and is left out of the question because it is a service.
        for (order_table_struct &line : form.order_table)
            line.remain_count = line.item_id == 500 ? 4 : 0;
        form.order_table[1].remain_count = 5;
        form.order_table[3].isservice = 1;
        recalc_order(form.order_header, form.order_table, false);
        // The answer is queued before the click, because the question is put and answered while
        // click() is still running.
        seam.queue(TPromptAnswer::no());
        pay(form);
        QCOMPARE(seam.shown.first().text,
                 QString(" \"Суп\",  \"Суп\"  нехватает остатков на складе для продажи... Хотите продолжить?"));
        QCOMPARE(seam.shown.first().mode, QString("dlg"));
        // The dialog was not opened, so the stock question comes before the payment dialog.
        QVERIFY(dialog_calls.isEmpty());
        QCOMPARE(fixture.count("d_order"), 0);
        QVERIFY(main_part<QWidget>("div_order_header", &form)->isVisible());
    }

    // A deposit share written off at the back office, then the fiscal register refuses: nothing is stored, the
    // cashier and the journal are told the write-off must be put right, the deferred order stays; the next attempt
    // pays and lowers the local deposit.
    void deposit_then_fiscal_failure_data() { TestDatabase::addKinds(); }
    void deposit_then_fiscal_failure()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        TFM_SALES form;
        defer_order(form);
        const int deferred_id = form.order_header.id;
        deposit_share = 40;
        fiscal_answer = "Ошибка ФР";
        pay(form);
        QCOMPARE(fiscal_calls.size(), 1);
        QCOMPARE(fixture.count("d_order"), 0);
        QCOMPARE(fixture.count("t_order_price_type"), 0);
        QCOMPARE(fixture.count("d_order_temp", "id=?", {deferred_id}), 1);
        QCOMPARE(fixture.count("t_order_temp", "orderid=?", {deferred_id}), 2);
        // The two balances part here: the back office has already gone from 100 to 60, while the
        // local row keeps its 100 because the payment was not stored.
        QCOMPARE(database.scalar("SELECT deposit FROM d_balance_total").toDouble(), 100.0);
        QCOMPARE(form.order_header.id, deferred_id);
        QCOMPARE(form.order_header.closed, 0);
        QCOMPARE(form.order_table.size(), 2);
        QVERIFY(shown(seam, "списание депозита клиента на сумму 40"));
        QVERIFY(OrderFixture::journal(0).filter("списание депозита клиента на сумму 40").size() == 1);
        QList<TestBackoffice::Request> posts = backoffice.requests(deposit_script);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].field("value"), QString("40"));
        QCOMPARE(posts[0].field("client_id"), QString::number(client));
        QCOMPARE(posts[0].field("order_id"), QString("0"));
        QCOMPARE(posts[0].field("wpid"), QString::number(OrderFixture::workplace));
        QCOMPARE(emulator_deposit(), QString("60"));
        QVERIFY(main_part<QWidget>("div_order_header", &form)->isVisible());

        // The same screen and deferred order are paid again with only the register's answer
        // changed.
        fiscal_answer = "ok";
        pay(form);
        const int id = database.scalar("SELECT id FROM d_order").toInt();
        // A split payment is stored with paymentid 0, as the dialog set it.
        QCOMPARE(fixture.count("d_order", "closed=1 AND paymentid=0"), 1);
        QCOMPARE(fixture.count("t_order_price_type", "orderid=?", {id}), 2);
        QCOMPARE(fixture.count("d_order_temp"), 0);
        posts = backoffice.requests(deposit_script);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[1].field("value"), QString("40"));
        QVERIFY(keyed_by_order(posts[1].field("idlink"), id));
        // The first write-off was not given back, so the second attempt takes another 40 from 60.
        // The local deposit below drops only once, from 100 to 60, and the gap of 40 is what the
        // cashier was told to put right.
        QCOMPARE(emulator_deposit(), QString("20"));
        QCOMPARE(database.scalar("SELECT deposit FROM d_balance_total").toDouble(), 60.0);
    }

    // A certificate used while signed out rolls the payment back; a sold one is only reported. Signed in, both are
    // reported keyed by the order and its creation time.
    void certificates_data() { TestDatabase::addKinds(); }
    void certificates()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        form.show();
        put_order(form);
        // Certificate 77 is sold as a line of the order, while 55 in the header is used to pay for
        // it; the two take different paths through the payment.
        form.order_table[1].certificate_id = 77;
        form.order_header.use_certificates = 1;
        form.order_header.t_certificate_id = 55;
        // init() has signed in for this test, so that is undone before the first click.
        TestBackoffice::forgetSignIn();
        pay(form);
        QVERIFY(shown(seam, "Невозможно продать сертификат без подключения к интернету!"));
        QVERIFY(shown(seam, "Невозможно оплатить счет, который использует сертификат без подключения к интернету!"));
        QCOMPARE(fixture.count("d_order"), 0);
        QVERIFY(fiscal_calls.isEmpty());
        // The id the order would have been stored under does not stay in the header, so the next
        // attempt saves it as a new order.
        QCOMPARE(form.order_header.id, 0);
        QVERIFY(backoffice.requests(certificates_script).isEmpty());

        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        pay(form);
        QCOMPARE(fixture.count("d_order", "closed=1"), 1);
        const int id = database.scalar("SELECT id FROM d_order").toInt();
        const QList<TestBackoffice::Request> posts = backoffice.requests(certificates_script);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].field("type"), QString("sale"));
        // The sale sends its certificates as a list in which an id is followed by a semicolon,
        // whereas the use below sends the bare id.
        QCOMPARE(posts[0].field("t_certificate_id"), QString("77;"));
        QCOMPARE(posts[1].field("type"), QString("use"));
        QCOMPARE(posts[1].field("t_certificate_id"), QString("55"));
        QVERIFY(keyed_by_order(posts[1].field("order_id"), id));
    }
};

KUMBREX_TEST_MAIN(TestSalesPay)
#include "tst_sales_pay.moc"
