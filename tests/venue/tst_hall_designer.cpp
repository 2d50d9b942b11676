/*
 * Runs the designer's map window against a prepared hall and compares what it leaves in the
 * database with what its tiles show. A test fills the tables, queues the prompt answers in the
 * order they will be asked, builds the map with prepare() and then clicks tiles, grid rows or
 * buttons. The seam answers in place of the prompts and keeps the texts it was asked to show. Size
 * settings go through a real modal dialog, which a driver created beforehand operates.
 */
#include "HallFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/touch/PromptSeam.h"
#include "venue/U_FM_OBJECT_DESIGN.h"
#include "venue/U_FM_OBJECT_SIZE.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Tiles are found by object name, and a table without a tile gives null, which removal() relies
// on. The search is repeated on each use, so a tile rebuilt by the map is found too.
QPushButton *tile(TFM_OBJECT_DESIGN &map, int object_id)
{
    return map.findChild<QPushButton *>("obj" + QString::number(object_id));
}

QStringList tiles(TestDatabase &database)
{
    QStringList rows;
    QSqlQuery query(database.db());
    query.exec("SELECT name, x, y FROM t_object_design ORDER BY name");
    while (query.next())
        rows << QString("%1 %2,%3").arg(query.value(0).toString()).arg(query.value(1).toInt()).arg(query.value(2).toInt());
    return rows;
}

QString last_message(const TPromptSeam &seam)
{
    return seam.shown.isEmpty() ? QString() : seam.shown.last().text;
}

// setCurrentCell() moves the current cell without sending cellClicked, so the signal is sent by
// hand. Rows count from 0: row 1 is table 2.
void click_table_row(TFM_OBJECT_DESIGN &map, int row)
{
    auto *grid = map.findChild<QTableWidget *>("grid_obj");
    grid->setCurrentCell(row, 1);
    emit grid->cellClicked(row, 1);
}

}

class TestHallDesigner : public QObject
{
    Q_OBJECT

private slots:
    void table_settings_data() { TestDatabase::addKinds(); }
    void table_settings()
    {
        TEST_DATABASE_OPEN(database);
        HallFixture hall(database);
        QVERIFY(hall.prepare(false));
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("create", 0, 0);
        // Table 2 "Стол 2": added as a circle of 120 x 160 on channel 3.
        seam.queue(TPromptAnswer::yes());
        // These answers follow the one that agrees to adding the table and are consumed in the
        // order the fields are clicked below, so height 160 comes before width 120, then the
        // channel.
        for (const char *value : {"160", "120", "3"})
            seam.queue(TPromptAnswer::typed(value));
        {
            ModalDriver<TFM_OBJECT_SIZE> driver([](TFM_OBJECT_SIZE *dialog) {
                for (const char *field : {"e_h", "e_w", "edt_port"})
                    QTest::mouseClick(dialog->findChild<QLineEdit *>(field), Qt::LeftButton);
                dialog->findChild<QRadioButton *>("type_circle")->click();
                dialog->findChild<QPushButton *>("btn_add")->click();
            });
            click_table_row(map, 1);
        }
        // The channel is shown from 1 and stored from 0: the typed 3 becomes 2.
        QCOMPARE(database.scalar("SELECT pos_port FROM s_objects WHERE id=2").toInt(), 2);
        QCOMPARE(database.scalar("SELECT CONCAT(x,' ',y,' ',object_h,' ',object_w,' ',object_shape) "
                                 "FROM t_object_design WHERE objectid=2").toString(),
                 QString("15 15 160 120 50"));
        QVERIFY(tile(map, 2));
        // QSize takes the width first, the reverse of the height and width in the query above.
        QCOMPARE(tile(map, 2)->size(), QSize(120, 160));

        // Moved away, then opened again: the stored values are offered and the tile goes back to (15, 15).
        QVERIFY(database.exec("UPDATE t_object_design SET x=300, y=200 WHERE objectid=2"));
        seam.queue(TPromptAnswer::yes());
        QStringList offered;
        {
            ModalDriver<TFM_OBJECT_SIZE> driver([&offered](TFM_OBJECT_SIZE *dialog) {
                for (const char *field : {"e_h", "e_w", "edt_port"})
                    offered << dialog->findChild<QLineEdit *>(field)->text();
                offered << (dialog->findChild<QRadioButton *>("type_circle")->isChecked() ? "Круг" : "Прямоугольник");
                dialog->findChild<QPushButton *>("btn_add")->click();
            });
            click_table_row(map, 1);
        }
        QCOMPARE(last_message(seam), QString("Стол уже добавлен на карту ресторана, хотите изменить параметры стола?"));
        QCOMPARE(offered, (QStringList{"160", "120", "3", "Круг"}));
        QCOMPARE(database.scalar("SELECT CONCAT(x,' ',y,' ',object_shape) FROM t_object_design WHERE objectid=2")
                     .toString(),
                 QString("15 15 50"));
        // The stored 2 was offered as 3 and saved as 2 again, so saving without a change does not
        // shift the channel.
        QCOMPARE(database.scalar("SELECT pos_port FROM s_objects WHERE id=2").toInt(), 2);
    }

    void placement_data() { TestDatabase::addKinds(); }
    void placement()
    {
        TEST_DATABASE_OPEN(database);
        HallFixture hall(database);
        QVERIFY(hall.prepare(false));
        QVERIFY(database.exec("INSERT INTO s_objects (id,name,locationid) VALUES (5,'Стол 5',1),(6,'Стол 6',1),"
                              "(7,'Стол 7',1)"));
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("create", 0, 0);
        map.findChild<QPushButton *>("btn_auto_place")->click();
        // Tiles start at x 10 and step by 120, so the fifth hall table lands at 10 + 4 * 120 =
        // 490. The terrace begins again at 10, one step of 120 lower.
        QCOMPARE(tiles(database), (QStringList{"Стол 1 10,125", "Стол 2 130,125", "Стол 5 250,125",
                                              "Стол 6 370,125", "Стол 7 490,125", "Терраса 3 10,245",
                                              "Терраса 4 130,245"}));
        // By location: a new table of the hall opens a row below the hall's lowest tile.
        QVERIFY(database.exec("INSERT INTO s_objects (id,name,locationid) VALUES (8,'Стол 8',1),(9,'Терраса 9',2)"));
        // A global, so it is set for this one click and put back before a failing check can leave
        // the test. Here a new row lies 125 below the location's lowest tile: 125 + 125 = 250 for
        // the hall, 245 + 125 = 370 for the terrace.
        use_location = 1;
        map.findChild<QPushButton *>("btn_auto_place")->click();
        use_location = 0;
        // The pattern needs a blank after the digit, which the coordinates never have, so it picks
        // tables 8 and 9 by name.
        QCOMPARE(tiles(database).filter(QRegularExpression("[89] ")),
                 (QStringList{"Стол 8 10,250", "Терраса 9 10,370"}));
        QCOMPARE(seam.shown.size(), 0);
    }

    void removal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("shift_open");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tiles_left");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "linked") << true << false << "Стол занят и не может быть удален..." << 4;
            TestDatabase::newRow(kind, "shift open")
                << false << true << "Нельзя убрать стол с карты ресторана\n\rпока открыта смена!" << 4;
            TestDatabase::newRow(kind, "removed") << false << false << "Убрать выделенный стол из карты ресторана?"
                                                  << 3;
        }
    }
    void removal()
    {
        QFETCH(bool, linked);
        QFETCH(bool, shift_open);
        QFETCH(QString, message);
        QFETCH(int, tiles_left);
        HALL_FIXTURE_OPEN();
        QVERIFY(database.exec("UPDATE d_changes SET closed=?", {shift_open ? 0 : 1}));
        if (linked)
            QVERIFY(hall.link(1, 9));
        QVERIFY(hall.session(1, 8, QDateTime()));
        TPromptSeam seam;
        // Queued for the refused rows too, so a refusal there cannot be put down to a missing yes.
        seam.queue(TPromptAnswer::yes());
        TFM_OBJECT_DESIGN map;
        map.prepare("create", 0, 0);
        tile(map, 1)->click();
        QCOMPARE(last_message(seam), message);
        QCOMPARE(hall.count("t_object_design"), tiles_left);
        // Four tiles left means the removal was refused, so the session must survive as well; a
        // removed table takes its session with it.
        QCOMPARE(hall.count("t_order_object_tarif_link"), tiles_left == 4 ? 1 : 0);
        QCOMPARE(bool(tile(map, 1)), tiles_left == 4);
    }

    void freeing_data() { TestDatabase::addKinds(); }
    void freeing()
    {
        HALL_FIXTURE_OPEN();
        // Table 1 has two orders and table 2 has one, so the checks can tell freeing the whole
        // table from freeing a single order or every table.
        QVERIFY(hall.link(1, 9) && hall.link(1, 10) && hall.link(2, 11));
        QVERIFY(hall.session(1, 9, QDateTime()) && hall.session(2, 11, QDateTime()));
        QVERIFY(database.exec("UPDATE t_object_design SET status='5'"));
        TPromptSeam seam;
        seam.queue(TPromptAnswer::yes());
        TFM_OBJECT_DESIGN map;
        map.prepare("create", 0, 0);
        // The click goes to the badge, as a click on the tile itself asks about removing the table
        // in this mode.
        QTest::mouseClick(tile(map, 1)->findChild<QLabel *>("badge"), Qt::LeftButton);
        QCOMPARE(last_message(seam), QString("Освободить данный стол?"));
        QCOMPARE(hall.count("t_object_design_link"), 1);
        QCOMPARE(hall.count("t_object_design_link", "objectid=2"), 1);
        QCOMPARE(hall.count("t_order_object_tarif_link", "object_id=2"), 1);
        QCOMPARE(hall.count("t_order_object_tarif_link"), 1);
        QCOMPARE(database.scalar("SELECT status FROM t_object_design WHERE objectid=1").toString(), QString("0"));
        QCOMPARE(tile(map, 1)->findChild<QLabel *>("badge")->text(), QString("Свободен"));
    }

    void dragging_data() { TestDatabase::addKinds(); }
    void dragging()
    {
        HALL_FIXTURE_OPEN();
        TPromptSeam seam;
        TFM_OBJECT_DESIGN map;
        map.prepare("create", 0, 0);
        map.findChild<QPushButton *>("btn_design_mode")->click();
        QCOMPARE(map.findChild<QPushButton *>("btn_design_mode")->text(), QString("Режим дизайнера:ВЫКЛ."));
        QPushButton *dragged = tile(map, 2);
        QCOMPARE(dragged->findChild<QLabel *>("badge")->text(), QString("Можно двигать"));
        QTest::mousePress(dragged, Qt::LeftButton, {}, QPoint(10, 10));
        // Built by hand so that the event reports the left button as held during the move. From
        // (10,10) to (40,50) is a shift of 30 and 40, and the label shows the new corner before
        // the button is released.
        QMouseEvent moved(QEvent::MouseMove, QPointF(40, 50), dragged->mapToGlobal(QPointF(40, 50)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dragged, &moved);
        QCOMPARE(map.findChild<QLabel *>("label1")->text(), QString("(180,60)"));
        QTest::mouseRelease(dragged, Qt::LeftButton, {}, QPoint(40, 50));
        QCOMPARE(database.scalar("SELECT CONCAT(x,',',y) FROM t_object_design WHERE objectid=2").toString(),
                 QString("180,60"));
        QCOMPARE(tile(map, 2)->pos(), QPoint(180, 60));
        QCOMPARE(seam.shown.size(), 0);
    }

    void default_size_data() { TestDatabase::addKinds(); }
    void default_size()
    {
        HALL_FIXTURE_OPEN();
        QVERIFY(database.exec("UPDATE t_object_design SET object_h=90 WHERE objectid=1"));
        // An empty setting makes tiles without a height of their own use 200, while table 1 keeps
        // its 90.
        set_registry_value("obj_height", "");
        TPromptSeam seam;
        seam.queue(TPromptAnswer::typed("150"));
        seam.queue(TPromptAnswer::typed("1x"));
        TFM_OBJECT_DESIGN map;
        map.prepare("create", 0, 0);
        QCOMPARE(tile(map, 1)->height(), 90);
        QCOMPARE(tile(map, 2)->height(), 200);
        QTest::mouseClick(map.findChild<QLineEdit *>("obj_height"), Qt::LeftButton);
        QCOMPARE(seam.shown.value(0).caption, QString("Введите высоту"));
        QCOMPARE(seam.shown.value(0).text, QString("200"));
        QCOMPARE(get_registry_value("obj_height", QString()), QString("150"));
        // The new default is written to every tile, so the own height of table 1 is replaced as
        // well.
        QCOMPARE(hall.count("t_object_design", "object_h=150"), 4);
        QCOMPARE(tile(map, 1)->height(), 150);
        QTest::mouseClick(map.findChild<QLineEdit *>("obj_widht"), Qt::LeftButton);
        QCOMPARE(last_message(seam), QString("\"1x\" не является целым числом"));
        // The refused text changes nothing: the width stays 0 in all four rows.
        QCOMPARE(hall.count("t_object_design", "object_w=0"), 4);
        set_registry_value("obj_height", "");
    }
};

KUMBREX_TEST_MAIN(TestHallDesigner)
#include "tst_hall_designer.moc"
