/*
 * Tests the booking journal from its row arithmetic and colour texts up to the planner window and
 * the record editor. Most database tests start with JOURNAL_OPEN, which prepares a hall and a
 * JournalStage, then seed bookings, work the real widgets by their object names and compare the
 * rows of s_journal. The captions are replaced by numbered texts, so a message is checked by its
 * dictionary entry and not by its wording. TPromptSeam collects messages and supplies answers,
 * while ModalDriver works the dialogs that open inside a click.
 */
#include "HallFixture.h"
#include "ModalDriver.h"

#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/mainwin/U_MAIN.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/WindowPresentation.h"
#include "venue/BookingColors.h"
#include "venue/BookingJournal.h"
#include "venue/BookingJournalPlanner.h"
#include "venue/U_FM_CREATE_JOURNAL_RECORD.h"
#include "venue/U_FM_JOURNAL.h"
#include "venue/U_FM_OBJECT_DESIGN.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {

// Dictionary lists 6 and 7 whose entries read "j<entry>" and "r<entry>", so a shown text names its entry.
void load_numbered_dictionary()
{
    // The count is the last entry, not the number of entries: the lists run from "j0" to "j13" and
    // from "r0" to "r23".
    for (const auto &[list, prefix, count] : {std::tuple{6, "j", 13}, std::tuple{7, "r", 23}}) {
        QStringList texts;
        for (int entry = 0; entry <= count; ++entry)
            texts << prefix + QString::number(entry);
        caption_dictionary[0][list] = texts;
    }
    // The texts were put under language 0, so that language has to be the current one. The loaded
    // flag is global and stays on until JournalStage's destructor or the test itself clears it.
    default_lang = 0;
    dictionary_loaded = true;
}

// The month is fixed to March 2026 to match the fixture's clock at 5 March 16:00: at(5, 15) is
// already past and at(6, 15) is tomorrow.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// The kind comes first, as in "message: r21", so a test can filter messages from questions.
QStringList shown_texts(const TPromptSeam &seam)
{
    QStringList texts;
    for (const TPromptShown &prompt : seam.shown)
        texts << prompt.kind + ": " + prompt.text;
    return texts;
}

// The salon's staff of this workplace: two specialists (role 7, one also 8) and a cook (8), a deleted one and a
// waiter (3); a specialist of another workplace.
bool prepare_staff(TestDatabase &database)
{
    // The employee table comes from HallFixture::prepare(), so the hall has to be prepared first.
    // Ids start at 20 to stay clear of employees 5 and 6.
    if (!database.applySchema({"t_employee_workplace", "t_employee_interface"}))
        return false;
    workplace_id = 9;
    // Each person to be left out fails one condition alone: 23 has another workplace, 24 is marked
    // deleted and 25 has role 3. Employee 21 has two accepted roles and must still appear once.
    const QList<std::pair<QString, QVariantList>> rows = {
        {"INSERT INTO s_employee (id,name,isuser,mark_deleted) VALUES (20,'Вера',1,0),(21,'Алия',1,0),"
         "(22,'Повар',1,0),(23,'Чужая',1,0),(24,'Уволенная',1,1),(25,'Официант',1,0)",
         {}},
        {"INSERT INTO t_employee_workplace (id,employeeid,wpid) VALUES (1,20,9),(2,21,9),(3,22,9),(4,23,8),(5,24,9),"
         "(6,25,9)",
         {}},
        {"INSERT INTO t_employee_interface (id,employeeid,rollid) VALUES (1,20,7),(2,21,7),(3,21,8),(4,22,8),"
         "(5,23,7),(6,24,7),(7,25,3)",
         {}},
    };
    for (const auto &[statement, values] : rows)
        if (!database.exec(statement, values))
            return false;
    return true;
}

// Adds to a prepared hall what the journal needs, and clears its global flags when the test ends.
struct JournalStage
{
    explicit JournalStage(TestDatabase &database) : database(database) {}
    // Runs also when a check fails and the test returns early, so the next test does not inherit
    // the numbered captions, the modal flag or the interface number.
    ~JournalStage()
    {
        dictionary_loaded = false;
        show_modal = false;
        current_interface = 0;
    }

    // Works on rows the hall has already inserted and replaces the interface number the hall set,
    // so it has to run after HallFixture::prepare(). The locations receive the point's id because
    // the journal takes columns from this point's locations.
    bool prepare()
    {
        load_numbered_dictionary();
        current_interface = 2;
        point_name = "Кофейня";
        return database.exec("UPDATE s_location SET pointid=?", {HallFixture::point}) &&
               database.exec("UPDATE s_clients SET phone='+7 701 000' WHERE id=?", {HallFixture::client});
    }
    // A booking with its client, note and colour: its id.
    int booking(int object_id, const QDateTime &start, const QDateTime &end, int employee = 0,
                const QString &color = "clMaroon")
    {
        // The client and the note are the same for all bookings made here; a failed insert returns
        // 0. Unlike the hall's own booking(), this fills the fields the planner writes on an item.
        if (!database.exec("INSERT INTO s_journal (idap,dt_j,dtstart,dtend,objectid,employeeid,clientid,note,color) "
                           "VALUES (?,?,?,?,?,?,?,?,?)",
                           {HallFixture::point, HallFixture::text(QDateTime(start.date(), QTime(0, 0))),
                            HallFixture::text(start), HallFixture::text(end), object_id, employee,
                            HallFixture::client, "у окна", color}))
            return 0;
        return database.scalar("SELECT MAX(id) FROM s_journal").toInt();
    }

    TestDatabase &database;
};

// The stage is declared after the hall, so it is destroyed first and clears its flags while hall
// and database still exist.
#define JOURNAL_OPEN()                                                                                           \
    HALL_FIXTURE_OPEN();                                                                                         \
    JournalStage stage(database);                                                                                \
    QVERIFY2(stage.prepare(), qPrintable(database.lastError()))

// Gives null when the window has no such child, so a test should check it before first use.
TBookingPlanner *planner_of(TFM_JOURNAL &journal)
{
    return journal.findChild<TBookingPlanner *>("planner_journal");
}

// A press and release at the point; a right press books the selection under it.
void press(QWidget *widget, Qt::MouseButton button, const QPoint &point)
{
    QTest::mousePress(widget, button, Qt::NoModifier, point);
    QTest::mouseRelease(widget, button, Qt::NoModifier, point);
}

// Selects rows first..last of the column and right-clicks the selection.
void book_cells(TBookingPlanner *planner, int column, int first, int last)
{
    QTest::mousePress(planner, Qt::LeftButton, Qt::NoModifier, planner->cell_rect(column, first).center());
    // The event is built by hand to say that the left button is held while no button has just
    // changed, which is what a drag looks like. sendEvent delivers it at once, so the selection
    // has grown before the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(planner->cell_rect(column, last).center()),
                     planner->mapToGlobal(QPointF(planner->cell_rect(column, last).center())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(planner, &move);
    QTest::mouseRelease(planner, Qt::LeftButton, Qt::NoModifier, planner->cell_rect(column, last).center());
    // The right click lands on the first cell, inside the selection just made.
    press(planner, Qt::RightButton, planner->cell_rect(column, first).center());
}

}

class TestBookingJournal : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data()
    {
        QTest::addColumn<QTime>("opening");
        QTest::addColumn<QTime>("closing");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        // Rows are numbered from midnight. At 30 minutes, 9:00 is 540 / 30 = row 18 and 23:00 is
        // row 46, which leaves 28. At 45 minutes, 23:00 is 30.67 and counts as 31, so 31 - 12 =
        // 19. At 15 minutes, 9:10 is 36.67 and becomes row 37, and 40 - 37 = 3.
        QTest::newRow("09:00-23:00 by 30") << QTime(9, 0) << QTime(23, 0) << 30 << 18 << 28;
        QTest::newRow("10:00-11:30 by 30") << QTime(10, 0) << QTime(11, 30) << 30 << 20 << 3;
        QTest::newRow("09:00-23:00 by 45 rounds the closing row") << QTime(9, 0) << QTime(23, 0) << 45 << 12 << 19;
        QTest::newRow("09:10-10:00 by 15 rounds the opening row") << QTime(9, 10) << QTime(10, 0) << 15 << 37 << 3;
    }
    void geometry()
    {
        QFETCH(QTime, opening);
        QFETCH(QTime, closing);
        QFETCH(int, interval);
        QFETCH(int, first);
        QFETCH(int, count);
        const journal_rows rows = journal_row_range(opening, closing, interval);
        QCOMPARE(std::pair(rows.first, rows.count), std::pair(first, count));
    }

    void colors_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        // The editor's default grey is stored under the name clMaroon. A colour without a name is
        // written as hexadecimal with blue first and red last, so (1, 2, 3) becomes $00030201.
        QTest::newRow("the untouched grey") << QColor(128, 128, 128) << "clMaroon";
        QTest::newRow("a named colour") << QColor(255, 0, 0) << "clRed";
        QTest::newRow("another named colour") << QColor(0, 0, 128) << "clNavy";
        QTest::newRow("a colour without a name") << QColor(1, 2, 3) << "$00030201";
    }
    void colors()
    {
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QCOMPARE(booking_color_text(color), text);
        // The default is left out because it does not come back: clMaroon reads as (128, 0, 0),
        // not as the grey it was written for.
        if (color != booking_default_color())
            QCOMPARE(booking_color(text, Qt::white).rgb(), color.rgb());
    }
    void unreadable_colors()
    {
        // An unknown name, bad hexadecimal digits, an empty text and a number above $FFFFFF all
        // give the fallback colour.
        for (const QString &text : {QString("clNoSuch"), QString("$00ZZ0000"), QString(), QString("$1FFFFFF")})
            QCOMPARE(booking_color(text, Qt::cyan), QColor(Qt::cyan));
        QCOMPARE(booking_color("clMaroon", Qt::cyan), QColor(128, 0, 0));
        // Plain decimal is accepted too. 255 fills the lowest byte, which is red.
        QCOMPARE(booking_color("255", Qt::cyan), QColor(255, 0, 0));
    }

    void day_data() { TestDatabase::addKinds(); }
    void day()
    {
        JOURNAL_OPEN();
        // Starts before opening but ends at 9:30, inside the hours, so it is expected in the list.
        // The next one runs from 8:00 to 23:30, past both ends of the hours, and is expected to be
        // left out.
        const int within = stage.booking(1, at(5, 8), at(5, 9, 30));
        stage.booking(2, at(5, 8), at(5, 23, 30));
        stage.booking(3, at(6, 12), at(6, 13));
        const int salon = stage.booking(-1, at(5, 12), at(5, 13), 21);
        // The same day and hours but another point, so it must not appear in either list.
        QVERIFY(hall.booking(4, at(5, 12), at(5, 13), HallFixture::point + 1));
        const QList<journal_booking> tables =
            journal_day(database.db(), QDate(2026, 3, 5), true, QTime(9, 0), QTime(23, 0));
        QCOMPARE(tables.size(), 2);
        QCOMPARE(tables[0].id, within);
        // Minutes count from midnight: 8:00 is 480 and 9:30 is 570. The start is not cut to the
        // opening time, which would be 540.
        QCOMPARE(std::tuple(tables[0].start_minute, tables[0].end_minute, tables[0].client_name, tables[0].note),
                 std::tuple(480, 570, QString("Иванова Анна"), QString("у окна")));
        // With the flag on, a booking without a table is listed beside those with one. With it
        // off, as below, just the booking at object -1 remains.
        QCOMPARE(tables[1].id, salon);

        const QList<journal_booking> appointments =
            journal_day(database.db(), QDate(2026, 3, 5), false, QTime(9, 0), QTime(23, 0));
        QCOMPARE(appointments.size(), 1);
        QCOMPARE(appointments[0].id, salon);
    }

    void columns_data() { TestDatabase::addKinds(); }
    void columns()
    {
        JOURNAL_OPEN();
        QVERIFY2(prepare_staff(database), qPrintable(database.lastError()));
        // A location of another point with a table of its own, neither of which may turn into a
        // column.
        QVERIFY(database.exec("INSERT INTO s_location (id,name,pointid) VALUES (3,'Чужой',?)", {HallFixture::point + 1}));
        QVERIFY(database.exec("INSERT INTO s_objects (id,name,locationid) VALUES (9,'Стол 9',3)"));
        // Writes a column as caption:position/employee/table. An unused employee reads 0 and an
        // unused table -1.
        const auto captions = [&](journal_columns_kind kind) {
            QStringList shown;
            for (const journal_column &column : journal_columns(database.db(), kind, point_name))
                shown << QString("%1:%2/%3/%4")
                             .arg(column.caption)
                             .arg(column.pos.pos_id)
                             .arg(column.pos.emp_id)
                             .arg(column.pos.obj_id);
            return shown;
        };
        QCOMPARE(captions(journal_columns_kind::tables),
                 QStringList({"[Зал]-Стол 1:0/0/1", "[Зал]-Стол 2:1/0/2", "[Терраса]-Терраса 3:2/0/3",
                              "[Терраса]-Терраса 4:3/0/4"}));
        // Staff are ordered by name, not id, so 21 stands before 20. Positions are counted from 0
        // in that order.
        QCOMPARE(captions(journal_columns_kind::employees), QStringList({"Алия:0/21/-1", "Вера:1/20/-1", "Повар:2/22/-1"}));
        QCOMPARE(captions(journal_columns_kind::no_table), QStringList({"Кофейня:0/0/-1"}));
        const QList<std::pair<int, journal_columns_kind>> interfaces = {
            {2, journal_columns_kind::tables}, {5, journal_columns_kind::tables},
            {6, journal_columns_kind::employees}, {11, journal_columns_kind::no_table},
            {3, journal_columns_kind::no_table}};
        for (const auto &[interface, kind] : interfaces)
            QCOMPARE(journal_columns_kind_of(interface), kind);
    }

    void time_checks_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        // The entry is the message's number in dictionary list 7, with 0 for an accepted time.
        // Both edges matter: a start equal to now is refused, while an end equal to the start or
        // to closing time is accepted.
        QTest::addColumn<int>("entry");
        QTest::newRow("a past day") << at(4, 18) << at(4, 19) << 14;
        // The clock matters on the current day alone: the same hours a day later pass, as a row
        // below shows.
        QTest::newRow("today's slot already begun") << at(5, 15, 30) << at(5, 17) << 15;
        QTest::newRow("the start now") << at(5, 16) << at(5, 17) << 15;
        QTest::newRow("the same slot tomorrow") << at(6, 15, 30) << at(6, 17) << 0;
        QTest::newRow("later today") << at(5, 16, 30) << at(5, 17) << 0;
        QTest::newRow("before opening") << at(6, 8, 30) << at(6, 10) << 16;
        QTest::newRow("opening time") << at(6, 9) << at(6, 10) << 0;
        // The end is past closing as well, but the start is judged first, so the entry is 17 and
        // not 18.
        QTest::newRow("after closing") << at(6, 23, 30) << at(6, 23, 45) << 17;
        QTest::newRow("ending at closing") << at(6, 22) << at(6, 23) << 0;
        QTest::newRow("ending a minute later") << at(6, 22) << at(6, 23, 1) << 18;
        QTest::newRow("end before start") << at(6, 12) << at(6, 11) << 19;
        QTest::newRow("end equal to start") << at(6, 12) << at(6, 12) << 0;
    }
    void time_checks()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, entry);
        const QDateTime now = at(5, 16);
        const booking_time_refusal refusal =
            check_booking_time(start.date(), start.time(), end.time(), now, QTime(9, 0), QTime(23, 0));
        // Refusals are numbered from 1 in the order of the messages, so the first is entry 14 and
        // the sixth is entry 19.
        QCOMPARE(refusal == booking_time_refusal::none ? 0 : 13 + int(refusal), entry);

        // The editor shows the entry of its list; the journal's slot refusals are the same checks, 8 entries lower.
        TestDatabase database("sqlite");
        QVERIFY(database.open());
        // The fixture's clock stands at the same moment as the time passed to the check above, so
        // the editor must reach the same verdict.
        HallFixture hall(database);
        QVERIFY(hall.prepare());
        load_numbered_dictionary();
        TPromptSeam seam;
        TFM_CREATE_JOURNAL_RECORD editor;
        editor.object_id = 1;
        editor.dt_g = QDateTime(start.date(), QTime(0, 0));
        editor.time_start_g = start;
        editor.time_end_g = end;
        // Reads the fields set above into the widgets, so they have to be filled before this call.
        editor.init_form_cr_journal();
        QCOMPARE(editor.check_record_time(), entry == 0);
        QCOMPARE(shown_texts(seam), entry == 0 ? QStringList() : QStringList{"message: r" + QString::number(entry)});
        // There is no JournalStage in this test, so the flag is cleared by hand.
        dictionary_loaded = false;
    }

    void save_data() { TestDatabase::addKinds(); }
    void save()
    {
        JOURNAL_OPEN();
        TPromptSeam seam;
        // Turned off first, so that finding it on after saving proves the save switched it on.
        reservation_reminders_on = false;
        TFM_CREATE_JOURNAL_RECORD editor;
        editor.object_id = 2;
        editor.employee_id = 6;
        editor.client_id = HallFixture::client;
        editor.dt_g = at(6, 0);
        editor.time_start_g = at(6, 18);
        editor.time_end_g = at(6, 20, 30);
        editor.init_form_cr_journal();
        // Memo2 holds the note of a booking with a table; a booking without one takes its note
        // from Memo1.
        editor.findChild<QPlainTextEdit *>("Memo2")->setPlainText("день рождения");
        editor.findChild<QPushButton *>("btn_save_record")->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(reservation_reminders_on);
        // The editor was opened without an id, and saving fills in the id of the new row.
        const int id = editor.j_id;
        QVERIFY(id > 0);
        // Reads the row afresh on each call, so the same line can check the booking after the
        // insert and after the update.
        const auto row = [&] {
            const booking_record stored = read_booking_record(database.db(), id);
            return QString("%1 %2-%3 o%4 e%5 c%6 %7 %8")
                .arg(stored.day.toString("yyyy-MM-dd"), stored.start.toString("hh:mm"), stored.end.toString("hh:mm"))
                .arg(stored.object_id)
                .arg(stored.employee_id)
                .arg(stored.client_id)
                .arg(stored.color, stored.note);
        };
        QCOMPARE(row(), QString("2026-03-06 18:00-20:30 o2 e6 c3 clMaroon день рождения"));
        // The author is the signed-in employee 5, not employee 6 whom the booking is assigned to,
        // and the journal day is stored at midnight.
        QCOMPARE(hall.count("s_journal", "id=? AND idap=? AND authorid=? AND HOUR(dt_j)=0 AND MINUTE(dt_j)=0",
                            {id, HallFixture::point, HallFixture::waiter}),
                 1);

        // Opened again: the stored booking fills the face; an update replaces it, a colour round-trips.
        QVERIFY(database.exec("UPDATE s_journal SET color='clRed' WHERE id=?", {id}));
        TFM_CREATE_JOURNAL_RECORD again;
        // An id makes the editor load the stored booking. Employee and client are not given here,
        // so they have to come from the row and survive the next save.
        again.j_id = id;
        again.object_id = 2;
        again.dt_g = at(6, 0);
        again.time_start_g = at(6, 18);
        again.time_end_g = at(6, 20, 30);
        again.init_form_cr_journal();
        QCOMPARE(again.findChild<QLineEdit *>("edtClt")->text(), QString("Иванова Анна"));
        QCOMPARE(again.findChild<QLabel *>("lbTel")->text(), QString("+7 701 000"));
        QCOMPARE(again.findChild<QLineEdit *>("edtObj")->text(), QString("[Зал]-Стол 2"));
        QCOMPARE(again.findChild<QLineEdit *>("edtEmp")->text(), QString("Ольга"));
        // isVisibleTo() is used because the editor itself is never shown; it tells whether the
        // button would be visible if it were.
        QVERIFY(again.findChild<QPushButton *>("btn_delete_record")->isVisibleTo(&again));
        again.findChild<QTimeEdit *>("dtpEnd")->setTime(QTime(21, 0));
        again.findChild<QPushButton *>("btn_save_record")->click();
        QCOMPARE(row(), QString("2026-03-06 18:00-21:00 o2 e6 c3 clRed день рождения"));
        // Still one row, so the second save changed the booking and did not add another.
        QCOMPARE(hall.count("s_journal"), 1);

        // Deleting asks first.
        TFM_CREATE_JOURNAL_RECORD removing;
        removing.j_id = id;
        removing.object_id = 2;
        removing.init_form_cr_journal();
        // The question is asked during the click, so its answer has to be queued beforehand. After
        // "no" the row must still be there.
        seam.queue(TPromptAnswer::no());
        removing.findChild<QPushButton *>("btn_delete_record")->click();
        QCOMPARE(hall.count("s_journal"), 1);
        seam.queue(TPromptAnswer::yes());
        removing.findChild<QPushButton *>("btn_delete_record")->click();
        QCOMPARE(hall.count("s_journal"), 0);
        QCOMPARE(removing.result(), int(QDialog::Accepted));
        QCOMPARE(seam.shown.last().text, QString("r20"));
    }

    void save_refusals_data()
    {
        TestDatabase::addKinds();
    }
    void save_refusals()
    {
        JOURNAL_OPEN();
        TPromptSeam seam;
        // Without a client (the cancelled picker clears the one chosen before), then at table 0.
        TFM_CREATE_JOURNAL_RECORD editor;
        editor.object_id = -1;
        editor.client_id = HallFixture::client;
        editor.dt_g = at(6, 0);
        editor.time_start_g = at(6, 18);
        editor.time_end_g = at(6, 19);
        editor.init_form_cr_journal();
        // Filled in by hand so that the cancelled picker has something to clear.
        editor.findChild<QLineEdit *>("edt_client")->setText("Иванова Анна");
        {
            // The picker keeps the click from returning until it closes, so the driver has to
            // exist before the click. Its list of seen dialogs proves that the picker opened at
            // all.
            ModalDriver<QDialog> driver([](QDialog *picker) { picker->reject(); });
            editor.findChild<QPushButton *>("btn_client_j_sel")->click();
            QVERIFY(!driver.seen.isEmpty());
        }
        QCOMPARE(editor.client_id, 0);
        QCOMPARE(editor.findChild<QLineEdit *>("edt_client")->text(), QString());
        editor.findChild<QPushButton *>("btn_save_record")->click();
        // With the client back, the table is the one thing left to refuse. Table 0 means none was
        // chosen, whereas -1 is a booking made without a table on purpose.
        editor.client_id = HallFixture::client;
        editor.object_id = 0;
        editor.findChild<QPushButton *>("btn_save_record")->click();
        QCOMPARE(shown_texts(seam).filter("message"), QStringList({"message: r21", "message: r22"}));
        QCOMPARE(hall.count("s_journal"), 0);
        // The dialog was not accepted, so the same editor can be corrected and saved below.
        QCOMPARE(editor.result(), 0);

        // A booking without a table keeps the planner's day and slot and the note of its face.
        editor.object_id = -1;
        editor.findChild<QPlainTextEdit *>("Memo1")->setPlainText("стрижка");
        editor.findChild<QPushButton *>("btn_save_record")->click();
        QCOMPARE(hall.count("s_journal", "objectid=-1 AND note='стрижка' AND HOUR(dtstart)=18 AND HOUR(dtend)=19"),
                 1);
    }

    void planner_window_data() { TestDatabase::addKinds(); }
    void planner_window()
    {
        JOURNAL_OPEN();
        // Has a colour without a name, so the drawn item shows that the hexadecimal text is read
        // back properly.
        const int booked = stage.booking(1, at(5, 10), at(5, 11, 30), 0, "$00030201");
        stage.booking(-1, at(5, 12), at(5, 13));
        QVERIFY(hall.booking(9, at(5, 14), at(5, 15)));
        TFM_JOURNAL journal;
        journal.resize(1000, 900);
        journal.show();
        TBookingPlanner *planner = planner_of(journal);
        QVERIFY(planner);
        QCOMPARE(planner->column_count(), 4);
        // Fourteen opening hours at the default half hour give 28 rows.
        QCOMPARE(planner->row_count(), 28);
        QCOMPARE(planner->cell_rect(0, 0).height(), 24);
        // Only the table's booking is drawn, and in its own column.
        QCOMPARE(planner->items().size(), 1);
        const planner_item item = planner->items().first();
        // 10:00 is minute 600 and 11:30 is minute 690. The second line of an item is dictionary
        // entry 13 followed by the note.
        QCOMPARE(std::tuple(item.tag, item.column, item.start_minute, item.end_minute, item.line2),
                 std::tuple(booked, 0, 600, 690, QString("j13 у окна")));
        QCOMPARE(item.color, QColor(1, 2, 3));

        // A scale and an interval change redo the geometry.
        journal.findChild<QComboBox *>("ComboBox1")->setCurrentText("50");
        QCOMPARE(planner->cell_rect(0, 0).height(), 50);
        journal.findChild<QComboBox *>("cmb_interval")->setCurrentText("60");
        QCOMPARE(planner->row_count(), 14);
        QCOMPARE(planner->items().size(), 1);
        // Back to half hours, because the row numbers used below count in them.
        journal.findChild<QComboBox *>("cmb_interval")->setCurrentText("30");

        // A slot already begun today is refused with the journal's text and nothing stays placed.
        {
            TPromptSeam seam;
            // Rows 0 and 1 are 9:00 to 10:00, long past at 16:00. Entry 7 of the journal's list is
            // the editor's entry 15, eight lower.
            book_cells(planner, 1, 0, 1);
            QCOMPARE(shown_texts(seam), QStringList{"message: j7"});
            QCOMPARE(planner->items().size(), 1);
        }

        // A free slot later today: the editor opens for a new booking at the column's table; saved, it is drawn and
        // the hall map shows the table booked.
        show_modal = true;
        QString opened;
        {
            // The driver acts while the editor is open inside the right click, so it is created
            // before book_cells(). The text is taken before saving, to show what the planner
            // handed over.
            ModalDriver<QDialog> driver("FM_CREATE_JOURNAL_RECORD", [&](QDialog *editor) {
                opened = editor->findChild<QLineEdit *>("edtObj")->text() + " " +
                         editor->findChild<QTimeEdit *>("dtpBeg")->time().toString("hh:mm") + "-" +
                         editor->findChild<QTimeEdit *>("dtpEnd")->time().toString("hh:mm") + " " +
                         QString::number(editor->findChild<QPushButton *>("btn_delete_record")->isVisibleTo(editor));
                // Set directly instead of through the picker; without a client the save would be
                // refused.
                static_cast<TFM_CREATE_JOURNAL_RECORD *>(editor)->client_id = HallFixture::client;
                editor->findChild<QPushButton *>("btn_save_record")->click();
            });
            book_cells(planner, 1, 16, 17);   // 17:00 to 18:00
        }
        // The last digit tells whether the delete button is offered, and a booking not yet saved
        // has nothing to delete.
        QCOMPARE(opened, QString("[Зал]-Стол 2 17:00-18:00 0"));
        QCOMPARE(planner->items().size(), 2);
        QCOMPARE(hall.count("s_journal", "objectid=2 AND HOUR(dtstart)=17 AND HOUR(dtend)=18"), 1);
        // The map is created after the save, so its badge can come only from the stored booking
        // and not from anything the journal window holds.
        TFM_OBJECT_DESIGN map;
        map.prepare("of", 0, 0);
        QCOMPARE(map.findChild<QPushButton *>("obj2")->findChild<QLabel *>("badge")->text(), QString("Бронь"));

        // A click on an item opens its booking by its tag.
        {
            ModalDriver<QDialog> driver("FM_CREATE_JOURNAL_RECORD", [&](QDialog *editor) {
                opened = editor->findChild<QPlainTextEdit *>("Memo2")->toPlainText() + " " +
                         QString::number(static_cast<TFM_CREATE_JOURNAL_RECORD *>(editor)->j_id);
                // Closes without saving, as this part checks just which booking was opened.
                editor->findChild<QPushButton *>("btn_close")->click();
            });
            press(planner, Qt::LeftButton, planner->item_rect(0).center());
        }
        QCOMPARE(opened, "у окна " + QString::number(booked));
    }

    void next_day_data() { TestDatabase::addKinds(); }
    void next_day()
    {
        JOURNAL_OPEN();
        stage.booking(1, at(6, 10), at(6, 11));
        TFM_JOURNAL journal;
        journal.show();
        // The journal opens on the day of the venue clock, not of the computer.
        QCOMPARE(journal.findChild<QDateEdit *>("journal_date")->date(), QDate(2026, 3, 5));
        QCOMPARE(planner_of(journal)->items().size(), 0);
        // The first button goes a day forward and the second a day back; the items follow without
        // a separate refresh.
        journal.findChild<QPushButton *>("SpeedButton1")->click();
        QCOMPARE(planner_of(journal)->items().size(), 1);
        journal.findChild<QPushButton *>("SpeedButton2")->click();
        QCOMPARE(planner_of(journal)->items().size(), 0);
    }

    void salon_data() { TestDatabase::addKinds(); }
    void salon()
    {
        JOURNAL_OPEN();
        QVERIFY2(prepare_staff(database), qPrintable(database.lastError()));
        // Comes after JOURNAL_OPEN, which sets interface 2, and before the window is created, so
        // that the window gets staff columns.
        current_interface = 6;
        stage.booking(-1, at(5, 10), at(5, 11), 20);
        // The right specialist, but at a table: the staff view shows bookings without a table, so
        // this one is not drawn.
        stage.booking(2, at(5, 12), at(5, 13), 20);
        stage.booking(-1, at(5, 14), at(5, 15), 23);   // a specialist of another workplace: no column
        TFM_JOURNAL journal;
        journal.show();
        TBookingPlanner *planner = planner_of(journal);
        QCOMPARE(planner->column_count(), 3);
        QCOMPARE(planner->items().size(), 1);
        // Specialist 20 is second by name, hence column 1, and 10:00 is minute 600.
        QCOMPARE(std::pair(planner->items().first().column, planner->items().first().start_minute),
                 std::pair(1, 600));
        QCOMPARE(journal.get_emp_id(1), 20);
        QCOMPARE(journal.get_pos_id(21), 0);
        QCOMPARE(journal.get_pos_id(20), 1);
        QCOMPARE(journal.get_obj_id(1), -1);
        // Column 7 does not exist. The lookups answer with the values for "none", -1 for a table
        // and 0 for an employee.
        QCOMPARE(journal.get_obj_id(7), -1);
        QCOMPARE(journal.get_emp_id(7), 0);
    }
};

QTEST_MAIN(TestBookingJournal)
#include "tst_booking_journal.moc"
