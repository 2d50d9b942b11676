/*
 * Drives the hall map, mostly in its game mode, together with the dialogs for tariffs, orders and
 * ended sessions. A test prepares tables, tariffs and sessions around hall.now, queues the prompt
 * answers, builds the map and then clicks tiles, boxes and tabs, calling timer handlers directly
 * so nothing has to be waited for. Selecting a table and moving to the second tab brings up its
 * status and sums, which are checked against 600 or 900 per hour. Tariffs reach the map through a
 * global slot, set before the map is built and cleared after each test.
 */
#include "HallFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/point/ExtensionUnit.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchStyle.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_ORDER_SLOTS.h"
#include "venue/HallMapSessions.h"
#include "venue/U_FM_OBJECT_DESIGN.h"
#include "venue/U_FM_SELECT_GAME_EVENT.h"
#include "venue/U_FM_SELECT_TARIF.h"
#include "venue/U_FM_TARIF_WAS_END.h"

#include <QCheckBox>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Table 1 is tied to both tariffs, the other tables to none. The later start date keeps the night
// tariff from being offered at hall.now, so table 1 has one to pick. Both prices are for 60
// minutes: 10 a minute for the first and 15 for the second, which the sums below follow from.
bool prepare_tariffs(TestDatabase &database)
{
    return database.applySchema({"s_tarifs", "t_object_tarif", "t_tarifs"})
           && database.exec("INSERT INTO s_tarifs (id,name,interval_default,price_default,dtstart) VALUES "
                            "(1,'Бильярд',60,600,'2026-01-01 00:00:00'),(2,'Ночной',60,900,'2026-04-01 00:00:00')")
           && database.exec("INSERT INTO t_object_tarif (id,idobject,tarifid) VALUES (1,1,1),(2,1,2)");
}

QString toast(TFM_OBJECT_DESIGN &map)
{
    const auto labels = map.findChildren<TSmartMessage *>();
    return labels.isEmpty() ? QString() : labels.first()->text();
}

// The states come in the order of table ids 1 to 4. All four boxes must exist, so this is meant
// for a map in game mode.
QList<bool> boxes(TFM_OBJECT_DESIGN &map)
{
    QList<bool> states;
    for (int id = 1; id <= 4; ++id)
        states << map.findChild<QCheckBox *>("rg" + QString::number(id))->isChecked();
    return states;
}

}

class TestHallGame : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { get_object_tarif_id_slot = nullptr; }

    void tariff_picker_data() { TestDatabase::addKinds(); }
    void tariff_picker()
    {
        HALL_FIXTURE_OPEN();
        QVERIFY(prepare_tariffs(database));
        QCOMPARE(table_tariffs(1, hall.now).size(), 1);
        QCOMPARE(table_tariffs(1, hall.now).first().name, QString("Бильярд"));
        // Starts with a value that is no expected result, so the 0 for table 2 proves that the
        // call wrote to it.
        int tarif = 7;
        for (const auto &[table, expected] : {std::pair{1, 1}, std::pair{2, 0}}) {
            ModalDriver<TFM_SELECT_TARIF> driver(
                [](TFM_SELECT_TARIF *dialog) { dialog->findChild<QPushButton *>("btn_select")->click(); });
            QVERIFY(select_tarif(tarif, table, hall.now));
            QCOMPARE(tarif, expected);
        }
    }

    void game_event_data() { TestDatabase::addKinds(); }
    void game_event()
    {
        HALL_FIXTURE_OPEN();
        const int order = hall.order("12");
        const int printed = hall.order("13");
        // A printed order must not be offered, so the list shown later holds 12 and not 13.
        QVERIFY(database.exec("UPDATE d_order SET printed=1 WHERE id=?", {printed}));
        TPromptSeam seam;
        // Both answers are for the last button: the first picks the top order in the list, the
        // second confirms it. Closing and starting a new order ask nothing, otherwise the texts
        // checked at the end would be shifted.
        seam.queue(TPromptAnswer::chosen(0));
        seam.queue(TPromptAnswer::yes());
        // The result tells three outcomes apart: -1 for leaving, 0 for a new order and otherwise
        // the id of the order to join.
        for (const auto &[button, expected] : {std::pair{"btn_close", -1}, std::pair{"btn_new", 0},
                                               std::pair{"btn_add", order}}) {
            ModalDriver<TFM_SELECT_GAME_EVENT> driver(
                [button](TFM_SELECT_GAME_EVENT *dialog) { dialog->findChild<QPushButton *>(button)->click(); });
            QCOMPARE(select_game_event(), expected);
        }
        QCOMPARE(seam.shown.value(0).text, QString("12"));
        QCOMPARE(seam.shown.value(1).text, QString("Вы уверены что хотите добавить стол к счету №12"));
    }

    void notice_data() { TestDatabase::addKinds(); }
    void notice()
    {
        HALL_FIXTURE_OPEN();
        const int order = hall.order("3");
        // Neither number leads to a record, so the notice has to use its fallback words for the
        // client and the table.
        QVERIFY(database.exec("UPDATE d_order SET clientid=99, objectid=0 WHERE id=?", {order}));
        QVERIFY(database.exec("INSERT INTO t_order_object_tarif_link_finished (orderid,objectid) VALUES (?,1)",
                              {order}));
        QCOMPARE(tarif_was_end_text(order),
                 QString("Время вышло!\r\nСчет № 3\r\n Прим: \r\n Объект: Нет\r\n Клиент: НЕ ВЫБРАНО"));
        QCOMPARE(pending_finished_orders(), QList<int>{order});
        TPromptSeam seam;
        seam.queue(TPromptAnswer::yes());
        // The order matters: closing keeps the finished record, so the same notice can be shown
        // again, and reading it then deletes the record.
        for (const char *button : {"btn_close", "btn_read"}) {
            ModalDriver<TFM_TARIF_WAS_END> driver(
                [button](TFM_TARIF_WAS_END *dialog) { dialog->findChild<QPushButton *>(button)->click(); });
            show_tarif_was_end(order);
            QCOMPARE(hall.count("t_order_object_tarif_link_finished"), QString(button) == "btn_close" ? 1 : 0);
        }
    }

    void selection_data() { TestDatabase::addKinds(); }
    void selection()
    {
        HALL_FIXTURE_OPEN();
        QVERIFY(prepare_tariffs(database));
        get_object_tarif_id_slot = get_object_tarif_id;
        QVERIFY(hall.session(2, hall.order("4"), QDateTime()));
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("game", 0, 0);
        // Checking the box here and unchecking it below leaves nothing selected, so the later tab
        // change has to be refused and the first tab comes back.
        map.findChild<QCheckBox *>("rg3")->setChecked(true);
        auto *tabs = map.findChild<QTabWidget *>("PageControl1");
        map.findChild<QCheckBox *>("rg3")->setChecked(false);
        tabs->setCurrentIndex(1);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(toast(map), QString("Не выбран объект..."));
        auto *splash = map.findChild<QTimer *>("TimerSplash");
        QVERIFY(splash->isActive());
        QList<QList<bool>> seen;
        // The handler is called directly in place of waiting for the timer. The first call ticks
        // all the boxes, the sixth leaves them clear, and by then the timer has stopped.
        for (int blink = 0; blink < 6; ++blink) {
            map.TimerSplashTimer();
            seen << boxes(map);
        }
        QCOMPARE(seen.first(), (QList<bool>{true, true, true, true}));
        QCOMPARE(seen.last(), (QList<bool>{false, false, false, false}));
        QVERIFY(!splash->isActive());

        // Table 1 has tariffs but no running session and gets a message. Table 2 has no tariffs of
        // its own, but its session is enough to select it and open the status.
        map.findChild<QPushButton *>("obj1")->click();
        QCOMPARE(toast(map), QString("Объект не связан с тарифами..."));
        map.findChild<QPushButton *>("obj2")->click();
        QCOMPARE(boxes(map), (QList<bool>{false, true, false, false}));
        QCOMPARE(tabs->currentIndex(), 1);
        const QString status = map.findChild<QTextEdit *>("memo_status")->toPlainText();
        // Ten minutes at 600 an hour make 100. A session without an end time has no remaining time
        // to show, so that line must be missing.
        QVERIFY2(status.contains("Текущее время:") && status.contains("Сумма: \n100") && !status.contains("Осталось:"),
                 qPrintable(status));
    }

    void planned_status_data() { TestDatabase::addKinds(); }
    void planned_status()
    {
        HALL_FIXTURE_OPEN();
        QVERIFY(prepare_tariffs(database));
        get_object_tarif_id_slot = get_object_tarif_id;
        // The session began 10 minutes before hall.now and ends 50 minutes after it: one hour
        // planned, 600 in total.
        QVERIFY(hall.session(2, hall.order("4"), hall.now.addSecs(50 * 60)));
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("game", 0, 0);
        map.findChild<QPushButton *>("obj2")->click();
        const QString status = map.findChild<QTextEdit *>("memo_status")->toPlainText();
        for (const char *part : {"Время окончания:", "Осталось:\n0 час(а) 50 минут", "Продолжительность сессии:",
                                 "0 час(а) 10 минут", "Заданная продолжительность сессии:", "1 час(а) 0 минут",
                                 "Общая сумма:\n600"})
            QVERIFY2(status.contains(part), qPrintable(status));
        // isVisibleTo() tells whether the button would appear once the map is shown; isVisible()
        // would also depend on the map being on screen.
        QVERIFY(map.findChild<QPushButton *>("btn_close_planned")->isVisibleTo(&map));
        QVERIFY(map.findChild<QCheckBox *>("chk_fix_time")->isChecked());
        QVERIFY(!map.findChild<QCheckBox *>("chk_fix_time")->isEnabled());
    }

    void repaint_keeps_selection_data() { TestDatabase::addKinds(); }
    void repaint_keeps_selection()
    {
        HALL_FIXTURE_OPEN();
        QVERIFY(prepare_tariffs(database));
        get_object_tarif_id_slot = get_object_tarif_id;
        QVERIFY(hall.session(2, hall.order("4"), QDateTime()));
        // A second order that does not belong to table 2 makes the filtered list shorter than the
        // full one: two rows before, one after.
        hall.order("5");
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("game", 0, 0);
        auto *grid = map.findChild<QTableWidget *>("grid_orders");
        QCOMPARE(grid->rowCount(), 2);
        map.findChild<QPushButton *>("obj2")->click();
        // Runs the periodic repaint at once. The ticked box and the open tab must come through it
        // as they were.
        map.tmr_repaintTimer();
        QCOMPARE(boxes(map), (QList<bool>{false, true, false, false}));
        auto *tabs = map.findChild<QTabWidget *>("PageControl1");
        QCOMPARE(tabs->currentIndex(), 1);
        // With a table selected the orders tab lists that table's orders only.
        tabs->setCurrentIndex(0);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 0)->text(), QString("4"));
        QCOMPARE(seam.shown.size(), 0);
    }

    void missing_duration_data() { TestDatabase::addKinds(); }
    void missing_duration()
    {
        HALL_FIXTURE_OPEN();
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("game", 0, 0);
        map.findChild<QCheckBox *>("rg1")->setChecked(true);
        map.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        map.findChild<QCheckBox *>("chk_fix_time")->click();
        // The dialog opens inside the click below, so its driver must be in place first. Choosing
        // a new order leaves the missing duration as the reason for the refusal.
        ModalDriver<TFM_SELECT_GAME_EVENT> driver(
            [](TFM_SELECT_GAME_EVENT *dialog) { dialog->findChild<QPushButton *>("btn_new")->click(); });
        map.findChild<QPushButton *>("btn_start_session")->click();
        QCOMPARE(seam.shown.value(0).text, QString("Укажите продолжительность сессии!"));
        QCOMPARE(hall.count("t_order_object_tarif_link"), 0);
    }

    // The ticket's barcode finds its order wherever it stands; exactly one found opens its table's status.
    void barcode_search_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("selected_before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QList<bool>>("selected");
        const QList<bool> none{false, false, false, false};
        const QList<bool> second{false, true, false, false};
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "found one") << "edt_search" << 0 << "2000004" << QStringList{"4"} << 1 << second;
            // Table 3 is ticked beforehand, yet the order stands at table 2: the search must look
            // past the selection and then move it.
            TestDatabase::newRow(kind, "found one at another table than the selected")
                << "img_search" << 3 << "2000004" << QStringList{"4"} << 1 << second;
            TestDatabase::newRow(kind, "found none") << "img_search" << 0 << "2000009" << QStringList() << 0 << none;
            TestDatabase::newRow(kind, "found none, quotes bound")
                << "edt_search" << 0 << "2000005' OR '1'='1" << QStringList() << 0 << none;
            // Order 6 was created last and comes first in the list. With two hits neither table is
            // selected and the orders tab stays open.
            TestDatabase::newRow(kind, "found two")
                << "edt_search" << 0 << "2000005" << QStringList{"6", "5"} << 0 << none;
        }
    }
    void barcode_search()
    {
        QFETCH(QString, control);
        QFETCH(int, selected_before);
        QFETCH(QString, typed);
        QFETCH(QStringList, numbers);
        QFETCH(int, tab);
        QFETCH(QList<bool>, selected);
        HALL_FIXTURE_OPEN();
        QVERIFY(prepare_tariffs(database));
        get_object_tarif_id_slot = get_object_tarif_id;
        // Orders 5 and 6 share a barcode at different tables, which gives the case of two hits.
        // hall.order() creates the order and returns its id while the parameters are being put
        // together.
        for (const auto &[number, table, barcode] : {std::tuple{"4", 2, "2000004"}, std::tuple{"5", 3, "2000005"},
                                                     std::tuple{"6", 4, "2000005"}})
            QVERIFY(database.exec("UPDATE d_order SET barcode=?, objectid=? WHERE id=?",
                                  {barcode, table, hall.order(number)}));
        QVERIFY(hall.session(2, database.scalar("SELECT id FROM d_order WHERE idout='4'").toInt(), QDateTime()));
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("game", 0, 0);
        if (selected_before > 0)
            map.findChild<QCheckBox *>("rg" + QString::number(selected_before))->setChecked(true);
        seam.queue(TPromptAnswer::typed(typed));
        QTest::mouseClick(map.findChild<QWidget *>(control), Qt::LeftButton);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(std::tuple(seam.shown[0].kind, seam.shown[0].caption, seam.shown[0].text, seam.shown[0].mode),
                 std::tuple(QString("keypad"), QString("Введите штрихкод"), QString(), QString("number")));
        auto *grid = map.findChild<QTableWidget *>("grid_orders");
        QStringList shown;
        for (int row = 0; row < grid->rowCount(); ++row)
            shown << grid->item(row, 0)->text();
        QCOMPARE(shown, numbers);
        QCOMPARE(map.findChild<QTabWidget *>("PageControl1")->currentIndex(), tab);
        QCOMPARE(boxes(map), selected);
        QCOMPARE(map.findChild<QLineEdit *>("edt_search")->text(), QString());
        if (tab == 1)
            QVERIFY(map.findChild<QTextEdit *>("memo_status")->toPlainText().contains("Время начала:"));
    }

    // The search button lists the orders again without the barcode; other modes have no search panel.
    void search_panel_data() { TestDatabase::addKinds(); }
    void search_panel()
    {
        HALL_FIXTURE_OPEN();
        for (const char *number : {"5", "6"})
            QVERIFY(database.exec("UPDATE d_order SET barcode='2000005' WHERE id=?", {hall.order(number)}));
        hall.order("7");
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("game", 0, 0);
        QVERIFY(map.findChild<QWidget *>("panel_search")->isVisibleTo(&map));
        auto *grid = map.findChild<QTableWidget *>("grid_orders");
        seam.queue(TPromptAnswer::typed("2000005"));
        QTest::mouseClick(map.findChild<QWidget *>("img_search"), Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 2);
        // The list grows from the two orders with the barcode to all three, and the count of
        // prompts shows that no keypad was opened.
        map.findChild<QPushButton *>("btn_search")->click();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(seam.shown.size(), 1);
        for (const char *mode : {"of", "use", "create"}) {
            TFM_OBJECT_DESIGN other;
            other.prepare(mode, 0, 0);
            QVERIFY2(!other.findChild<QWidget *>("panel_search")->isVisibleTo(&other), mode);
        }
    }

    // A free table's forecast is priced by the tariff its start offers; a running session's by its own.
    void duration_forecast_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("sum");
        for (const QString &kind : TestDatabase::kinds()) {
            // At 10 a minute, 30 minutes give 300, 105 give 1050 and 239 give 2390. The running
            // session costs 15 a minute, so 10 more minutes give 150; a table without tariffs
            // gives 0 even for two hours.
            TestDatabase::newRow(kind, "half an hour") << 1 << "0" << "30" << "Сумма: 300";
            TestDatabase::newRow(kind, "hours and minutes") << 1 << "1" << "45" << "Сумма: 1050";
            TestDatabase::newRow(kind, "longest minutes") << 1 << "3" << "59" << "Сумма: 2390";
            TestDatabase::newRow(kind, "no time") << 1 << "0" << "0" << "Сумма: 0";
            TestDatabase::newRow(kind, "table without tariffs") << 3 << "2" << "0" << "Сумма: 0";
            TestDatabase::newRow(kind, "extending a session") << 2 << "0" << "10" << "Сумма: 150";
        }
    }
    void duration_forecast()
    {
        QFETCH(int, table);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, sum);
        HALL_FIXTURE_OPEN();
        QVERIFY(prepare_tariffs(database));
        get_object_tarif_id_slot = get_object_tarif_id;
        // Table 2 offers no tariff; its running session is priced by the night tariff, 900 an hour.
        QVERIFY(hall.session(2, hall.order("4"), hall.now.addSecs(3600), 2));
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("game", 0, 0);
        auto *tabs = map.findChild<QTabWidget *>("PageControl1");
        // The operator looks at a free table first: its status leaves the duration fields off.
        for (const int shown : {3, table}) {
            // Going back to the first tab makes the later switch a real change; setting the index
            // already in use sends no signal, and the status would not be built for the new table.
            tabs->setCurrentIndex(0);
            map.findChild<QCheckBox *>("rg" + QString::number(shown))->setChecked(true);
            tabs->setCurrentIndex(1);
        }
        auto *fixed = map.findChild<QCheckBox *>("chk_fix_time");
        // A planned session has the box ticked and locked already, so there is nothing to click; a
        // free table needs the click before it accepts a duration.
        if (fixed->isEnabled())
            fixed->click();
        seam.queue(TPromptAnswer::typed(hours));
        seam.queue(TPromptAnswer::typed(minutes));
        QTest::mouseClick(map.findChild<QLineEdit *>("edt_h_timeout"), Qt::LeftButton);
        QTest::mouseClick(map.findChild<QLineEdit *>("edt_m_timeout"), Qt::LeftButton);
        QCOMPARE(seam.shown.size(), 2);
        QCOMPARE(map.findChild<QLabel *>("lbl_sum")->text(), sum);
    }

    // Under the workstation's own look a tile's caption shows whole: below the badge, clear of the selection box.
    void tile_caption_fits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("size");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "game, placed tile") << "game" << 100;
            TestDatabase::newRow(kind, "game, default tile") << "game" << 0;
            TestDatabase::newRow(kind, "waiter, placed tile") << "of" << 100;
        }
    }
    void tile_caption_fits()
    {
        QFETCH(QString, mode);
        QFETCH(int, size);
        HALL_FIXTURE_OPEN();
        QVERIFY(database.exec("UPDATE t_object_design SET object_h=?, object_w=?", {size, size}));
        const int order = hall.order("128", HallFixture::waiter, HallFixture::client);
        QVERIFY(hall.session(2, order, hall.now.addSecs(125 * 60)));
        QVERIFY(hall.link(2, hall.order("129")));
        const QString look = qApp->styleSheet();
        // The look applies to the whole application, so the old one is kept and put back below
        // before the checks, which leave the function when they fail.
        qApp->setStyleSheet(touch_style_sheet());
        TFM_OBJECT_DESIGN map;
        map.prepare(mode, 0, 0);
        QPushButton *tile = map.findChild<QPushButton *>("obj2");
        // A widget that has not been shown may not have taken its font from the style sheet yet;
        // without this the text could be measured in the wrong font.
        tile->ensurePolished();
        const QSize text = QFontMetrics(tile->font()).size(0, tile->text());
        const int top = tile->findChild<QLabel *>("badge")->geometry().bottom() + 1;
        const QCheckBox *box = map.findChild<QCheckBox *>("rg2");
        // The difference of the two y values is the box's top as seen from the tile. In a mode
        // without boxes the tile's own lower edge is the limit, less 2 pixels.
        const int bottom = box ? box->y() - tile->y() : tile->height() - 2;
        qApp->setStyleSheet(look);
        QVERIFY2(mode != "game" || tile->text().contains(" Ост: 2ч. : 5м."), qPrintable(tile->text()));
        QVERIFY2(text.width() <= tile->width() - 4 && text.height() <= bottom - top,
                 qPrintable(QString("%1x%2 in %3x%4").arg(text.width()).arg(text.height()).arg(tile->width() - 4)
                                .arg(bottom - top)));
    }

    void relay_check_data() { TestDatabase::addKinds(); }
    void relay_check()
    {
        HALL_FIXTURE_OPEN();
        // QFile::copy() does not overwrite, so a library already in that place is removed first.
        QFile::remove(program_dir + "/pwr8.so");
        QVERIFY(QFile::copy(STUB_PWR8_GAME, program_dir + "/pwr8.so"));
        // The reset comes after the copy, so the next command works with the stub and not with a
        // library in use before.
        reset_pwr8_library();
        use_posua = 1;
        set_registry_value("posua_port", "3");
        QVERIFY(hall.session(2, hall.order("4"), QDateTime()));
        TPromptSeam seam;
        // Off before and on after shows that the check itself switched channel 1, while channel 0
        // must stay off.
        QVERIFY(!pwr8_command("getPWRStateN", 3, 1, false));
        check_posua_lights();
        QVERIFY(pwr8_command("getPWRStateN", 3, 1, false));
        QVERIFY(!pwr8_command("getPWRStateN", 3, 0, false));
        QCOMPARE(seam.shown.size(), 0);
        use_posua = 0;
        reset_pwr8_library();
    }
};

KUMBREX_TEST_MAIN(TestHallGame)
#include "tst_hall_game.moc"
