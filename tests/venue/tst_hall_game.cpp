#include "HallFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/point/ExtensionUnit.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_ORDER_SLOTS.h"
#include "venue/HallMapSessions.h"
#include "venue/U_FM_OBJECT_DESIGN.h"
#include "venue/U_FM_SELECT_GAME_EVENT.h"
#include "venue/U_FM_SELECT_TARIF.h"
#include "venue/U_FM_TARIF_WAS_END.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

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
        QVERIFY(database.exec("UPDATE d_order SET printed=1 WHERE id=?", {printed}));
        TPromptSeam seam;
        seam.queue(TPromptAnswer::chosen(0));
        seam.queue(TPromptAnswer::yes());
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
        QVERIFY(database.exec("UPDATE d_order SET clientid=99, objectid=0 WHERE id=?", {order}));
        QVERIFY(database.exec("INSERT INTO t_order_object_tarif_link_finished (orderid,objectid) VALUES (?,1)",
                              {order}));
        QCOMPARE(tarif_was_end_text(order),
                 QString("Время вышло!\r\nСчет № 3\r\n Прим: \r\n Объект: Нет\r\n Клиент: НЕ ВЫБРАНО"));
        QCOMPARE(pending_finished_orders(), QList<int>{order});
        TPromptSeam seam;
        seam.queue(TPromptAnswer::yes());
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
        map.findChild<QCheckBox *>("rg3")->setChecked(true);
        auto *tabs = map.findChild<QTabWidget *>("PageControl1");
        map.findChild<QCheckBox *>("rg3")->setChecked(false);
        tabs->setCurrentIndex(1);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(toast(map), QString("Не выбран объект..."));
        auto *splash = map.findChild<QTimer *>("TimerSplash");
        QVERIFY(splash->isActive());
        QList<QList<bool>> seen;
        for (int blink = 0; blink < 6; ++blink) {
            map.TimerSplashTimer();
            seen << boxes(map);
        }
        QCOMPARE(seen.first(), (QList<bool>{true, true, true, true}));
        QCOMPARE(seen.last(), (QList<bool>{false, false, false, false}));
        QVERIFY(!splash->isActive());

        map.findChild<QPushButton *>("obj1")->click();
        QCOMPARE(toast(map), QString("Объект не связан с тарифами..."));
        map.findChild<QPushButton *>("obj2")->click();
        QCOMPARE(boxes(map), (QList<bool>{false, true, false, false}));
        QCOMPARE(tabs->currentIndex(), 1);
        const QString status = map.findChild<QTextEdit *>("memo_status")->toPlainText();
        QVERIFY2(status.contains("Текущее время:") && status.contains("Сумма: \n100") && !status.contains("Осталось:"),
                 qPrintable(status));
    }

    void planned_status_data() { TestDatabase::addKinds(); }
    void planned_status()
    {
        HALL_FIXTURE_OPEN();
        QVERIFY(prepare_tariffs(database));
        get_object_tarif_id_slot = get_object_tarif_id;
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
        hall.order("5");
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("game", 0, 0);
        auto *grid = map.findChild<QTableWidget *>("grid_orders");
        QCOMPARE(grid->rowCount(), 2);
        map.findChild<QPushButton *>("obj2")->click();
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
        ModalDriver<TFM_SELECT_GAME_EVENT> driver(
            [](TFM_SELECT_GAME_EVENT *dialog) { dialog->findChild<QPushButton *>("btn_new")->click(); });
        map.findChild<QPushButton *>("btn_start_session")->click();
        QCOMPARE(seam.shown.value(0).text, QString("Укажите продолжительность сессии!"));
        QCOMPARE(hall.count("t_order_object_tarif_link"), 0);
    }

    void relay_check_data() { TestDatabase::addKinds(); }
    void relay_check()
    {
        HALL_FIXTURE_OPEN();
        QFile::remove(program_dir + "/pwr8.so");
        QVERIFY(QFile::copy(STUB_PWR8_GAME, program_dir + "/pwr8.so"));
        reset_pwr8_library();
        use_posua = 1;
        set_registry_value("posua_port", "3");
        QVERIFY(hall.session(2, hall.order("4"), QDateTime()));
        TPromptSeam seam;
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
