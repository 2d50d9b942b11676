// Loyalty gifts offscreen on both kinds of database against the back-office emulator, with a fiscal stand-in and a
// receipt recorder: the refusals before the window, points spent and reported once, failures that leave nothing
// saved, and the purchase mode's levels.
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_ORDER_SLOTS.h"
#include "venue/U_FM_GIFT.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Serves both as the target of injected faults and as the filter on recorded requests, so the
// failure cases hit the very script whose posts the success case counts.
const QString points_script = QStringLiteral("/front/php_local/set_gift_points.php");
const QString not_saved = QStringLiteral("Не удалось сохранить счет попробуйте снова...");
// The emulator's demo client on the points card, 250 points there.
constexpr int client = 454;
constexpr int card = 456;
constexpr int emulator_balance_row = 453;
constexpr int gift_pay_type = OrderFixture::other_type;
constexpr int gift_item = 501;

// Levels of 50 and 100 points of the card, each with one gift, and a purchase level of three soups (item 500).
bool prepare_gifts(TestDatabase &database, int points)
{
    // The chain stops at the first statement that fails, so the caller's lastError() still
    // describes that one. Levels 1 and 2 are tied to the card and priced in points; level 3 has no
    // points but asks for three of one item. The gift of level 2 has quantity 2, which lets a test
    // tell order lines from pieces.
    return database.applySchema({"s_giftlevels", "s_gifts", "d_balance_total"})
           && database.exec("INSERT INTO s_clients (id,name,mark_deleted) VALUES (?,'Ким',0)", {client})
           && database.exec("INSERT INTO d_balance_total (id,clientid,points,deposit) VALUES (1,?,?,0)",
                            {client, points})
           && database.exec("INSERT INTO s_giftlevels (id,name,itemid,itemcount,leveltype,leveldiscountid,pointscount)"
                            " VALUES (1,'За 50',NULL,NULL,0,?,50),(2,'За 100',NULL,NULL,2,?,100),"
                            "(3,'Суп',?,3,1,NULL,NULL)",
                            {card, card, OrderFixture::soup})
           && database.exec("INSERT INTO s_gifts (id,levelid,itemid,quantity) VALUES (1,1,?,1),(2,2,?,2),(3,3,?,1)",
                            {gift_item, gift_item + 1, gift_item});
}

TFM_GIFT *as_gift(QDialog *dialog)
{
    return qobject_cast<TFM_GIFT *>(dialog);
}

// One label serves both modes: it counts points left when gifts are bought with points and gifts
// left when an order earned them, so the tests compare the whole text.
QString counter(QDialog *dialog)
{
    return dialog->findChild<QLabel *>("Label4")->text();
}

void press(QDialog *dialog, const char *name)
{
    dialog->findChild<QPushButton *>(name)->click();
}

// One gift of the 50 level, one of the 100 level, then a click beyond the points left.
void choose_150(TFM_GIFT *gift)
{
    // The first level is current without a click. With 200 points the first gift leaves 150, row 1
    // of the left grid switches to the level of 100 and its gift leaves 50; the last click would
    // need 100 more and is ignored, so two gifts stay chosen. A lower starting balance would
    // change that result.
    gift->grid_rightCellClick(0, 0);
    gift->grid_leftCellClick(1, 0);
    gift->grid_rightCellClick(0, 0);
    gift->grid_rightCellClick(0, 0);
}

}

// The back office stays open for the whole run, while the answers and recordings are put back
// after each test. The printing slots write into this object's lists.
class TestGifts : public QObject
{
    Q_OBJECT
public:
    explicit TestGifts(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;
    TestBackoffice backoffice;
    QString fiscal_answer = "ok";
    QStringList fiscal_calls;
    QStringList receipts;

    // A failed request gives -1, which no expected balance equals, so it can't pass for a real
    // one. A row without the field would read as 0.
    int emulator_points()
    {
        QByteArray row;
        if (!backoffice.control({"action=get_row", "table=d_balance_total",
                                 "id=" + QString::number(emulator_balance_row)},
                                &row))
            return -1;
        return QJsonDocument::fromJson(row).object().value("points").toVariant().toInt();
    }

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        // The lambda reads fiscal_answer at the time of the call, so a test can change the answer
        // after the slot is set. The call is recorded before the answer is given, also when that
        // answer is an error.
        print_fiscal_check_slot = [this](int order_id, const QString &operation) {
            fiscal_calls << QString::number(order_id) + " " + operation;
            return fiscal_answer;
        };
        print_ord_pay_slot = [this](int order_id, const QSqlDatabase &, const QString &point_inf, bool) {
            receipts << QString::number(order_id) + " " + point_inf;
            return true;
        };
    }

    void cleanupTestCase()
    {
        // Both slots are globals that captured this object, so they are emptied before it goes
        // away.
        print_fiscal_check_slot = nullptr;
        print_ord_pay_slot = nullptr;
        backoffice.close();
    }

    void init()
    {
        // Both resets come before every row: points posted by an earlier row would otherwise lower
        // the emulator's balance and break the expected 100.
        QVERIFY(backoffice.reset());
        QVERIFY(backoffice.control({"action=reset_tables"}));
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        giftpaytype = gift_pay_type;
        use_FR = 1;
        printorderpay = 1;
    }

    void cleanup()
    {
        // Qt Test runs this after a failed test too, so a changed answer, recorded calls and the
        // globals do not leak into the next row.
        TestBackoffice::forgetSignIn();
        fiscal_answer = "ok";
        fiscal_calls.clear();
        receipts.clear();
        giftpaytype = 0;
        use_FR = 0;
        printorderpay = 0;
    }

    // Without a gift pay type, or with fewer points than the cheapest level, the window never opens.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pay_type");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            // 200 points would be enough, so the missing pay type alone explains the refusal; 49
            // is one short of the cheapest level of 50.
            TestDatabase::newRow(kind, "no gift pay type") << 0 << 200 << "Тип оплаты для подарков не выбран...";
            TestDatabase::newRow(kind, "too few points") << gift_pay_type << 49 << "Нехватает баллов для выбора подарка...";
        }
    }
    void refusals()
    {
        QFETCH(int, pay_type);
        QFETCH(int, points);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare_gifts(database, points), qPrintable(database.lastError()));
        giftpaytype = pay_type;
        // Should the window open after all, the driver closes it, so the test fails on the checks
        // below and is not left waiting in a modal loop.
        ModalDriver<QDialog> window("FM_GIFT", [](QDialog *dialog) { dialog->done(mr_close); });
        QVERIFY(!show_gift_form(client, card, 0));
        QVERIFY(window.seen.isEmpty());
        QCOMPARE(prompt_messages(seam), QStringList({message}));
    }

    // 150 of 200 points: the back office told once with the fields in order, the local points 50, the gift order
    // paid at zero with the gift pay type and registered, the receipt's points line.
    void points_spent_data() { TestDatabase::addKinds(); }
    void points_spent()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        QVERIFY2(prepare_gifts(database, 200), qPrintable(database.lastError()));
        QStringList counters;
        // The driver has to exist before show_gift_form() is called, as that call does not return
        // until the dialog ends.
        ModalDriver<QDialog> window("FM_GIFT", [&counters](QDialog *dialog) {
            counters << counter(dialog);
            choose_150(as_gift(dialog));
            counters << counter(dialog);
            // A save that succeeds closes the window by itself. If it is still open afterwards,
            // closing it ends the modal loop and the false result fails the test.
            press(dialog, "btn_save_gift");
            if (dialog->isVisible())
                dialog->done(mr_close);
        });
        QVERIFY(show_gift_form(client, card, 0));
        QCOMPARE(counters, QStringList({"Осталось баллов: 200", "Осталось баллов: 50"}));
        const int order_id = database.scalar("SELECT id FROM d_order WHERE clientid=?", {client}).toInt();
        QVERIFY(order_id > 0);
        QCOMPARE(database.scalar("SELECT closed FROM d_order WHERE id=?", {order_id}).toInt(), 1);
        QCOMPARE(database.scalar("SELECT paymentid FROM d_order WHERE id=?", {order_id}).toInt(), gift_pay_type);
        QCOMPARE(database.scalar("SELECT totalsum FROM d_order WHERE id=?", {order_id}).toDouble(), 0.0);
        // One line is written per chosen gift, whatever its quantity: two lines, though the gift
        // of the second level comes in twos.
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM t_order WHERE orderid=? AND price=0", {order_id}).toInt(), 2);
        QCOMPARE(database.scalar("SELECT points FROM d_balance_total WHERE clientid=?", {client}).toInt(), 50);
        QCOMPARE(fiscal_calls, QStringList({QString::number(order_id) + " sale"}));
        QCOMPARE(receipts, QStringList({QString::number(order_id) + " 200-150=50"}));
        const QList<TestBackoffice::Request> posts = backoffice.requests(points_script);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].fieldNames(), QStringList({"employee_id", "client_id", "orderid", "idlink", "value"}));
        QCOMPARE(posts[0].field("employee_id"), QString::number(OrderFixture::employee));
        QCOMPARE(posts[0].field("client_id"), QString::number(client));
        // The order number is sent as 0; the link field below carries the order's id instead,
        // joined with its creation time.
        QCOMPARE(posts[0].field("orderid"), QString("0"));
        // The two databases format dates with different functions, so each query is written to
        // produce the same text that the post must contain.
        const QString created =
            database.scalar(database.kind() == "sqlite"
                                ? "SELECT datetime(creationdt) FROM d_order WHERE id=?"
                                : "SELECT DATE_FORMAT(creationdt,'%Y-%m-%d %H:%i:%s') FROM d_order WHERE id=?",
                            {order_id})
                .toString();
        // An empty time would let the next comparison pass with the bare order id, so it is ruled
        // out first.
        QVERIFY(QDateTime::fromString(created, "yyyy-MM-dd hh:mm:ss").isValid());
        QCOMPARE(posts[0].field("idlink"), QString::number(order_id) + created);
        QCOMPARE(posts[0].field("value"), QString("150"));
        // The emulator subtracts from its own balance, 250 - 150 = 100, while the local one went
        // from 200 to 50.
        QCOMPARE(emulator_points(), 100);
    }

    // A failure after the save leaves no gift order, payment or point change, and the chosen gifts in the window.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "fiscal error") << "fiscal" << "Ошибка сохранения счета! ";
            TestDatabase::newRow(kind, "points script error") << "status" << not_saved;
            TestDatabase::newRow(kind, "failing save") << "save" << QString();
        }
        // A post that got no answer in time may still have been carried out, hence the extra line
        // in the message. The row is added for one database, so the long delay is waited out once.
        TestDatabase::newRow("sqlite", "points script stalls")
            << "stall" << not_saved + "\r\nБаллы могли быть списаны, проверьте перед повтором!";
    }
    void failures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        QVERIFY2(prepare_gifts(database, 200), qPrintable(database.lastError()));
        if (failure == "fiscal")
            fiscal_answer = "error";
        if (failure == "status")
            QVERIFY(backoffice.setFault(points_script, "status", "500"));
        if (failure == "stall")
            QVERIFY(backoffice.setFault(points_script, "delay", "12000"));
        // d_order is left in place, so the count below can show that no order header remains after
        // its lines failed to save.
        if (failure == "save")
            QVERIFY(database.exec("DROP TABLE t_order"));
        // Driven without showing it: the stalled post outlasts any modal guard.
        TFM_GIFT gift(client, card, 0);
        QVERIFY(gift.init_gift_form());
        choose_150(&gift);
        gift.btn_save_giftClick();
        // The result is still 0, so the failed save did not finish the dialog as a success; both
        // gifts stay chosen for another try.
        QCOMPARE(gift.result(), 0);
        QCOMPARE(gift.selected_gift_store.size(), 2);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM d_order").toInt(), 0);
        QCOMPARE(database.scalar("SELECT points FROM d_balance_total WHERE clientid=?", {client}).toInt(), 200);
        QVERIFY(receipts.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(prompt_messages(seam).contains(message), qPrintable(prompt_messages(seam).join('\n')));
    }

    // Two lines of 2 soups reach the level of 3 once: one gift, a second click does nothing, "Удалить" gives it
    // back.
    void purchase_mode_data() { TestDatabase::addKinds(); }
    void purchase_mode()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        QVERIFY2(prepare_gifts(database, 0), qPrintable(database.lastError()));
        order_header_struct header = OrderFixture::header();
        header.client_id = client;
        // Neither line reaches 3 alone; together they make 4 soups, enough for the level once but
        // not twice. The points balance is 0, so points can't be the source of the gift.
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 2, 100),
                                  OrderFixture::line(OrderFixture::soup, 2, 100)};
        const int order_id = fixture.save(header, lines);
        QVERIFY(order_id > 0);
        QStringList counters;
        QList<qsizetype> chosen;
        ModalDriver<QDialog> window("FM_GIFT", [&](QDialog *dialog) {
            TFM_GIFT *gift = as_gift(dialog);
            counters << counter(dialog);
            gift->grid_rightCellClick(0, 0);
            gift->grid_rightCellClick(0, 0);
            counters << counter(dialog);
            chosen << gift->selected_gift_store.size();
            gift->findChild<QTableWidget *>("grid_selected_gifts")->setCurrentCell(0, 0);
            press(dialog, "btn_delete_selected_gift");
            counters << counter(dialog);
            chosen << gift->selected_gift_store.size();
            dialog->done(mr_close);
        });
        QVERIFY(!show_gift_form(client, card, order_id));
        QCOMPARE(counters, QStringList({"Осталось подарков: 1", "Осталось подарков: 0", "Осталось подарков: 1"}));
        QCOMPARE(chosen, QList<qsizetype>({1, 0}));
    }
};

// A hand-written main, since the test takes the environment in its constructor and keeps a
// reference to it. The environment is created first and so outlives both the application and the
// test.
int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestGifts test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gifts.moc"
