/*
 * Drives the hall map window as a user would: a case stores orders and links, prepares the map in
 * one of its modes, clicks tiles or buttons and looks at what followed. Prompts are answered and
 * recorded by TPromptSeam, and the order screen is replaced by SalesStandIn, which keeps each call
 * as text, so no case waits for a person. Answers have to be queued before the click that asks for
 * them. Results are read from the window's result, the chosen table, the recorded calls and the
 * stored links.
 */
#include "HallFixture.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/touch/TouchStyle.h"
#include "core/touch/WindowPresentation.h"
#include "venue/U_FM_OBJECT_DESIGN.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Finds a tile by its object name, "obj" and the table id, such as obj3. The result is null when
// the map has no such tile, so a case may click only tables that the fixture puts on the map.
QPushButton *tile(TFM_OBJECT_DESIGN &map, int object_id)
{
    return map.findChild<QPushButton *>("obj" + QString::number(object_id));
}

QStringList texts(const TPromptSeam &seam)
{
    QStringList shown;
    for (const TPromptShown &prompt : seam.shown)
        shown << prompt.kind + ": " + prompt.text;
    return shown;
}

}

class TestHallMap : public QObject
{
    Q_OBJECT

private slots:
    // A kiosk screen of 1280 x 1024 shows every mode whole: the bottom bar is where the map closes.
    void fits_the_screen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        // The layout does not depend on the database kind.
        const QString kind = TestDatabase::kinds().value(0);
        // The modes differ in what they show, so each is measured on its own.
        for (const char *mode : {"use", "of", "game", "create"})
            QTest::newRow(mode) << kind << QString(mode);
    }
    void fits_the_screen()
    {
        QFETCH(QString, mode);
        HALL_FIXTURE_OPEN();
        // The till's own style sets the sizes of its fonts and buttons.
        qApp->setStyleSheet(touch_style_sheet());
        // The style belongs to the whole application. The guard takes it off even when a check
        // below leaves the function early, so later cases do not inherit it.
        const auto plain_style = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        TFM_OBJECT_DESIGN map;
        map.prepare(mode, 0, 0);
        // The minimum hint is the smallest size the layout accepts; anything larger than the
        // screen would push part of the window off it.
        QVERIFY(map.minimumSizeHint().height() <= 1024);
        QVERIFY(map.minimumSizeHint().width() <= 1280);
    }

    void use_closed_data() { TestDatabase::addKinds(); }
    void use_closed()
    {
        HALL_FIXTURE_OPEN();
        TPromptSeam seam;
        // Filled with real values, so that the check below shows a refusal overwrites all three
        // and does not merely leave them alone.
        QString name = "Стол 1";
        int id = 1;
        int percent = 10;
        QVERIFY(!show_object_design("use", name, id, percent, 1, 0));
        QCOMPARE(std::tuple(name, id, percent), std::tuple(QString("Нет"), 0, 0));
        QCOMPARE(seam.shown.value(0).text, QString("FM_OBJECT_DESIGN"));
    }

    void use_choice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QStringList>("links");
        const QString busy = "message: Этот стол занят, хотите добавить еще один счет к этому столу?";
        for (const QString &kind : TestDatabase::kinds()) {
            // The order moves from table 1 to table 2: its old link goes and order 9 keeps its
            // own. No 2:order row appears, so choosing a table does not itself store the new link.
            TestDatabase::newRow(kind, "another free table drops the old link")
                << 2 << true << QStringList() << 2 << QStringList{"1:9"};
            TestDatabase::newRow(kind, "the same busy table keeps it")
                << 1 << true << QStringList{busy} << 1 << QStringList{"1:order", "1:9"};
            // After a refusal nothing is chosen, the links stay as they were and the result
            // remains 0.
            TestDatabase::newRow(kind, "a busy table refused")
                << 1 << false << QStringList{busy} << 0 << QStringList{"1:order", "1:9"};
        }
    }
    void use_choice()
    {
        QFETCH(int, clicked);
        QFETCH(bool, answer);
        QFETCH(QStringList, questions);
        QFETCH(int, chosen);
        QFETCH(QStringList, links);
        HALL_FIXTURE_OPEN();
        const int order = hall.order("3");
        QVERIFY(hall.link(1, order));
        QVERIFY(hall.link(1, 9));
        TPromptSeam seam;
        // Queued for every row, though the free table asks nothing and leaves the answer unused.
        seam.queue(answer ? TPromptAnswer::yes() : TPromptAnswer::no());
        TFM_OBJECT_DESIGN map;
        map.prepare("use", 1, order);
        QVERIFY(tile(map, clicked));
        tile(map, clicked)->click();
        QCOMPARE(texts(seam), questions);
        QCOMPARE(map.chosen_object(), chosen);
        QCOMPARE(map.result(), chosen > 0 ? int(mr_ok) : 0);
        // The order's id is known only at run time, so it is written as the word "order" to match
        // the fixed lists in the data rows.
        QStringList stored;
        QSqlQuery query(database.db());
        query.exec("SELECT objectid, orderid FROM t_object_design_link ORDER BY objectid, orderid");
        while (query.next())
            stored << query.value(0).toString() + ":"
                          + (query.value(1).toInt() == order ? QString("order") : query.value(1).toString());
        QCOMPARE(stored, links);
    }

    void waiter_clicks_data() { TestDatabase::addKinds(); }
    void waiter_clicks()
    {
        HALL_FIXTURE_OPEN();
        const int first = hall.order("3", HallFixture::waiter, HallFixture::cash_client, {}, 4);
        const int second = hall.order("5", HallFixture::waiter, HallFixture::cash_client, {}, 2);
        QVERIFY(hall.link(1, first) && hall.link(1, second));
        QVERIFY(hall.link(2, hall.order("7", HallFixture::other_waiter)));
        SalesStandIn sales;
        TPromptSeam seam;
        // The answer counts from zero: the picker shows 3 and 5, so 1 picks the line of order 5,
        // whose id is in second.
        seam.queue(TPromptAnswer::chosen(1));
        TFM_OBJECT_DESIGN map;
        map.prepare("of", 0, 0);
        QVERIFY(tile(map, 1)->text().contains("(№ 3,5)"));
        QCOMPARE(tile(map, 1)->findChild<QLabel *>("badge")->text(), QString("Занят"));
        QVERIFY(tile(map, 2)->text().contains("(Ольга)"));
        tile(map, 1)->click();
        QCOMPARE(seam.shown.value(0).kind, QString("picker"));
        QCOMPARE(seam.shown.value(0).text, QString("3\n5"));
        // Another waiter's table: nothing opens.
        tile(map, 2)->click();
        // A free table: a new order at it.
        tile(map, 3)->click();
        // Three clicks but two calls, since the other waiter's table adds none. The middle number
        // is the order's id, 0 for a new one, and the last is the table it is opened at.
        QCOMPARE(sales.calls, (QStringList{QString("3/%1/0").arg(second), "0/0/3"}));
        QCOMPARE(map.result(), 0);
        // The map normally stays open after the order screen returns; with this set, it closes as
        // well and passes mr_close on.
        sales.close_waiter = true;
        tile(map, 4)->click();
        QCOMPARE(map.result(), int(mr_close));
    }

    void orders_tab_data() { TestDatabase::addKinds(); }
    void orders_tab()
    {
        HALL_FIXTURE_OPEN();
        hall.order("9");
        const int prepaid = hall.order("10");
        QVERIFY(database.exec("UPDATE d_order SET sumfromclient=50 WHERE id=?", {prepaid}));
        const int printed = hall.order("8", HallFixture::waiter, HallFixture::client);
        QVERIFY(database.exec("UPDATE d_order SET printed=1 WHERE id=?", {printed}));
        hall.order("11", HallFixture::other_waiter);
        SalesStandIn sales;
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("of", 0, 0);
        auto *grid = map.findChild<QTableWidget *>("grid_orders");
        QStringList rows;
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << grid->item(row, 0)->text() + "|" + grid->item(row, 1)->text() + "|" + grid->item(row, 2)->text();
        // Rows run from the highest number down, compared as numbers, since as text 9 would come
        // before 10. Order 11 is missing because it belongs to another waiter.
        QCOMPARE(rows, (QStringList{"10|Гость|Предоплата", "9|Гость|Открыт", "8|Иванова Анна|Распечатан"}));
        // Row 2 is order 8, so the first call below must carry the id held in printed. The new
        // order then opens with table 0, as no tile was clicked.
        grid->selectRow(2);
        map.findChild<QPushButton *>("btn_show_order")->click();
        map.findChild<QPushButton *>("btn_new_order")->click();
        QCOMPARE(sales.calls, (QStringList{QString("3/%1/0").arg(printed), "0/0/0"}));
        QVERIFY(map.findChild<QPushButton *>("btn_list_orders")->isEnabled());
    }
};

KUMBREX_TEST_MAIN(TestHallMap)
#include "tst_hall_map.moc"
