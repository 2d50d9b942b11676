/*
 * Exercises what the main window does on its timers, in its side menu and on exit. A test puts
 * counting lambdas into global slots or rows into a test database, then calls a handler directly
 * or lets its timer fire through fires(), and compares counters, labels, notices and timer states.
 * One window stays shown for the whole run, and the slots, the clock and the interface number are
 * globals, so init() sets them back while cleanup() closes the notices and stops the timers. The
 * tests run in the order of their declaration, and the first one needs its place because the first
 * notice decides where later ones stack.
 */
#include "MainWindowFixture.h"
#include "MainWindowParts.h"
#include "TestBackoffice.h"
#include "TestEnvironment.h"

#include "core/base/MainThreadWait.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "platform/PowerOff.h"
#include "platform/RegistryStore.h"

#include <QThread>

namespace {

// The notices shown on a window, oldest first.
QList<QLabel *> alerts(QWidget *owner = FM_MAIN)
{
    QList<QLabel *> found;
    // Notices are recognised by their object name among the direct children of the window, and Qt
    // lists children in the order in which they were added.
    for (QLabel *alert : owner->findChildren<QLabel *>("alert_window", Qt::FindDirectChildrenOnly))
        if (alert->isVisible())
            found << alert;
    return found;
}

void close_alerts()
{
    // alerts() returns a list of its own, so closing a notice does not disturb the loop.
    for (QLabel *alert : alerts())
        alert->close();
    // Closing just schedules the deletion; this carries it out now, before the next test looks for
    // notices.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lets the timer fire once, soon, and waits for its work to show; the timer is stopped again with its interval.
bool fires(QTimer *timer, const std::function<bool()> &done)
{
    // start(1) overwrites the interval and the single-shot flag is changed as well, so both are
    // kept for restoring.
    const int interval = timer->interval();
    const bool single = timer->isSingleShot();
    // Single shot, so that the tick does not repeat while its work is being waited for.
    timer->setSingleShot(true);
    timer->start(1);
    // Runs the event loop until the work shows, for at most 5 seconds. A timer that is not
    // connected to its work gives false here instead of hanging the test.
    const bool worked = QTest::qWaitFor(done, 5000);
    // Some handlers start their timer again, so it is stopped once more before the settings go
    // back.
    timer->stop();
    timer->setSingleShot(single);
    timer->setInterval(interval);
    return worked;
}

// The texts are the labels' rich text, with markup and escaped data, so the tests look for parts
// of them instead of comparing them whole.
QStringList alert_texts()
{
    QStringList texts;
    for (QLabel *alert : alerts())
        texts << alert->text();
    return texts;
}

}

class TestTimers : public QObject
{
    Q_OBJECT
private:
    TestBackoffice backoffice;

private slots:
    void initTestCase()
    {
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        // A fixed size, as the side menu test measures positions against the window. It is also
        // shown, because the synchronisation tick does nothing while the window is hidden.
        FM_MAIN->resize(1024, 768);
        FM_MAIN->show();
    }

    void cleanupTestCase() { backoffice.close(); }

    void init()
    {
        clear_main_window_slots();
        // In interface 0 the notice timers do ask; the tests switch to other numbers to see them
        // stay quiet.
        current_interface = 0;
        sync_thread = nullptr;
        // The checks turn these flags off when a feature is not available, and they would then
        // stay off for the following tests.
        reservation_reminders_on = tariff_end_notices_on = true;
        point_id = 101;
        // reservationReminders puts a fixed time here, which must not leak into other tests.
        main_window_clock = [] { return QDateTime::currentDateTime(); };
        TScreenLog::instance().clear();
    }

    void cleanup()
    {
        close_alerts();
        // Handlers and FormActivate leave timers running on the shared window, and a late tick
        // would run into the next test's counters.
        for (QTimer *timer : FM_MAIN->findChildren<QTimer *>())
            timer->stop();
    }

    // Runs first: the first notice of the run sets where the notices stack.
    void alertsStackUpward()
    {
        // An owner of its own keeps these notices apart from those of the main window.
        QWidget owner;
        owner.resize(1024, 768);
        QList<int> tops;
        for (int i = 0; i < 10; ++i) {
            show_alert_window(&owner, "Бронь", "<b>" + QString::number(i) + "</b> & co");
            tops << alerts(&owner).last()->property("alert_top").toInt();
        }
        // Below 180 pixels from the top they start again at the bottom.
        QCOMPARE(tops, QList<int>({658, 598, 538, 478, 418, 358, 298, 238, 658, 598}));
        const QLabel *first = alerts(&owner).first();
        QCOMPARE(first->size(), QSize(300, 60));
        // Flush with the right edge: a width of 1024 less the 300 of the notice gives 724, turned
        // into screen coordinates.
        QCOMPARE(first->x(), owner.mapToGlobal(QPoint(724, 0)).x());
        // Texts from the data are shown as text, never as markup.
        QVERIFY(first->text().contains("&lt;b&gt;0&lt;/b&gt; &amp; co"));
        QVERIFY(first->text().contains("color:#466e9b"));
        // close_alerts() looks at the main window's notices, so those of this owner are closed
        // here.
        for (QLabel *alert : alerts(&owner))
            alert->close();
    }

    // Each timer of the window fires and does its work (the chat and notice timers in their own tests below).
    void timersFireAndDoTheirWork()
    {
        int runs = 0, lights = 0, requests = 0;
        sync_start_slot = [&runs] { ++runs; };
        check_posua_lights_slot = [&lights] { ++lights; };
        check_new_requests_slot = [&requests] { ++requests; };
        QVERIFY(fires(main_part<QTimer>("Timer"), [&runs] { return runs > 0; }));
        QVERIFY(fires(main_part<QTimer>("Timer_posua"), [&lights] { return lights > 0; }));
        QVERIFY(fires(main_part<QTimer>("TimerReqList"), [&requests] { return requests > 0; }));

        // Starts at 0 in a range of 3, so a single tick is enough to make the value visible as
        // progress.
        main_part<QProgressBar>("pb_download1")->setRange(0, 3);
        main_part<QProgressBar>("pb_download1")->setValue(0);
        QVERIFY(fires(main_part<QTimer>("tmr_pb"), [] { return main_part<QProgressBar>("pb_download1")->value() > 0; }));

        // The menu has to be unfolded first, or the condition for folding would already hold
        // before the timer fired.
        QTest::mouseClick(main_part<QPushButton>("MainButton"), Qt::LeftButton);
        QVERIFY(FM_MAIN->side_menu_shown());
        QVERIFY(fires(main_part<QTimer>("TimerMenuHide"), [] { return !FM_MAIN->side_menu_shown(); }));

        // The address is composed from this setting, so the setting has to be stored before
        // compose_cloud_address(). Nothing answers on the port, and the check then shows its
        // label.
        set_registry_value("proxy_url", "http://127.0.0.1:" + QString::number(TestBackoffice::closedPort()));
        compose_cloud_address();
        QVERIFY(fires(main_part<QTimer>("TimerChekINet"), [] { return main_part<QLabel>("lblNoInternet")->isVisibleTo(FM_MAIN); }));
        // Points the program back at the test cloud; otherwise the dead address would stay in use
        // after this test.
        backoffice.pointWorkstation();
    }

    void activationFollowsTheNoticeFlags()
    {
        FM_MAIN->FormActivate();
        QVERIFY(main_part<QTimer>("TimerReservation")->isActive());
        QVERIFY(main_part<QTimer>("TimerTarifEndSession")->isActive());
        reservation_reminders_on = false;
        // The second activation has to stop a timer that the first one started, not merely leave
        // it unstarted, while the other timer keeps running.
        FM_MAIN->FormActivate();
        QVERIFY(!main_part<QTimer>("TimerReservation")->isActive());
        QVERIFY(main_part<QTimer>("TimerTarifEndSession")->isActive());
    }

    void synchronisationTimer()
    {
        int runs = 0;
        sync_start_slot = [&runs] { ++runs; };
        main_part<QTimer>("Timer")->setInterval(1000);
        // The timer is not running when the handler is called directly, so its being active
        // afterwards shows that the handler starts it again.
        FM_MAIN->TimerTimer();
        QCOMPARE(runs, 1);
        QVERIFY(main_part<QTimer>("Timer")->isActive());
        // Only while the main window is visible.
        FM_MAIN->hide();
        // The tick of a hidden window runs no synchronisation, but the timer stays active, so
        // synchronising can go on once the window is back.
        FM_MAIN->TimerTimer();
        FM_MAIN->show();
        QCOMPARE(runs, 1);
        QVERIFY(main_part<QTimer>("Timer")->isActive());
        main_part<QTimer>("Timer")->setInterval(sync_interval_ms);
    }

    // A tick that falls inside a main-thread cloud call runs after it, once, never inside it.
    void ticksWaitForTheCloudCall()
    {
        QVERIFY(backoffice.reset());
        // The delay holds the cloud's answer back long enough for the 20 ms timer to come due
        // several times within one call.
        QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "delay", "300", 1));
        int runs = 0;
        bool inside = false;
        sync_start_slot = [&runs, &inside] {
            ++runs;
            // Remembers a single run inside the call, even if later runs happen outside it.
            inside = inside || main_thread_waiting();
        };
        main_part<QTimer>("Timer")->setInterval(20);
        main_part<QTimer>("Timer")->start();
        QVERIFY(DM_HTTP->check_internet_connection());
        // Stopped before the counting, so that the run seen below can only be the one held back,
        // not a fresh tick.
        main_part<QTimer>("Timer")->stop();
        QCOMPARE(runs, 0);
        // Delivers what was put off during the call. However many ticks came due in it, they add
        // up to a single run.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
        QVERIFY(!inside);
        main_part<QTimer>("Timer")->stop();
        // At 20 ms the timer would fire again and again in a later test that starts it.
        main_part<QTimer>("Timer")->setInterval(600000);
    }

    void periodicHooks()
    {
        int lights = 0, requests = 0;
        check_posua_lights_slot = [&lights] { ++lights; };
        check_new_requests_slot = [&requests] { ++requests; };
        FM_MAIN->Timer_posuaTimer();
        FM_MAIN->TimerReqListTimer();
        QCOMPARE(lights, 1);
        QCOMPARE(requests, 1);
        // The handlers were called directly on stopped timers, so being active here means that
        // they start their timers themselves.
        QVERIFY(main_part<QTimer>("Timer_posua")->isActive());
        QVERIFY(main_part<QTimer>("TimerReqList")->isActive());
        // Empty slots: nothing happens, the timers keep running.
        clear_main_window_slots();
        FM_MAIN->Timer_posuaTimer();
        QVERIFY(main_part<QTimer>("Timer_posua")->isActive());

        main_part<QProgressBar>("pb_download1")->setRange(0, 3);
        main_part<QProgressBar>("pb_download1")->setValue(2);
        FM_MAIN->tmr_pbTimer();
        // The bar goes round: 2 becomes 3, the maximum, and the next tick gives 1, so a running
        // download does not show an empty bar.
        QCOMPARE(main_part<QProgressBar>("pb_download1")->value(), 3);
        FM_MAIN->tmr_pbTimer();
        QCOMPARE(main_part<QProgressBar>("pb_download1")->value(), 1);
    }

    void internetCheck()
    {
        QVERIFY(backoffice.reset());
        // With the cloud answering, the label has to be hidden, which also clears what an earlier
        // failed check may have left.
        FM_MAIN->TimerChekINetTimer();
        QVERIFY(!main_part<QLabel>("lblNoInternet")->isVisibleTo(FM_MAIN));
        set_registry_value("proxy_url", "http://127.0.0.1:" + QString::number(TestBackoffice::closedPort()));
        // The new setting has no effect until the address is composed from it again.
        compose_cloud_address();
        FM_MAIN->TimerChekINetTimer();
        QVERIFY(main_part<QLabel>("lblNoInternet")->isVisibleTo(FM_MAIN));
        QCOMPARE(main_part<QLabel>("lblNoInternet")->text(), QString("НЕТ СВЯЗИ С \"ОБЛАКОМ\"!"));
    }

    void chatBadge_data() { TestDatabase::addKinds(); }

    void chatBadge()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY(db.applySchema({"chat"}));
        use_chat = true;
        // Hidden by hand, so that a badge left over from elsewhere cannot pass for the work of the
        // timer.
        main_part<QLabel>("btn_chat_main_badge")->setVisible(false);
        QVERIFY(db.exec("INSERT INTO chat (id, msg) VALUES (1, 'привет')"));
        // The count is returned and also written to the argument, which makes one message the
        // baseline for the ticks that follow.
        QCOMPARE(FM_MAIN->get_first_count(FM_MAIN->rec_count), 1);
        QCOMPARE(FM_MAIN->rec_count, 1);
        FM_MAIN->tmr_chatTimer();
        // The count is still 1, equal to the baseline, so nothing is new. isHidden looks at the
        // badge's own flag, whether or not its button is on screen.
        QVERIFY(main_part<QLabel>("btn_chat_main_badge")->isHidden());
        for (int id = 2; id <= 4; ++id)
            QVERIFY(db.exec("INSERT INTO chat (id, msg) VALUES (?, 'ещё')", {id}));
        QVERIFY(fires(main_part<QTimer>("tmr_chat"), [] { return !main_part<QLabel>("btn_chat_main_badge")->isHidden(); }));
        // Four messages less the baseline of 1 give 3 new ones; the tick then moves the baseline
        // to 4.
        QCOMPARE(main_part<QLabel>("btn_chat_main_badge")->text(), QString("3"));
        QCOMPARE(FM_MAIN->rec_count, 4);

        // The chat button hides the badge and counts again; without the chat nothing is counted.
        int chats = 0;
        show_chat_form_slot = [&chats] { ++chats; };
        FM_MAIN->btn_chat_mainClick();
        QCOMPARE(chats, 1);
        QVERIFY(main_part<QLabel>("btn_chat_main_badge")->isHidden());
        use_chat = false;
        // A value that no count here would give, so finding it unchanged shows that the argument
        // was not written.
        int untouched = 7;
        QCOMPARE(FM_MAIN->get_first_count(untouched), 0);
        QCOMPARE(untouched, 7);
        QVERIFY(!FM_MAIN->side_menu_shown());
    }

    void reservationReminders()
    {
        // On mysql, because on sqlite the check turns the reminders off, as
        // noticesNeedTheirFeature shows.
        TEST_DATABASE(db, "mysql");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY(db.applySchema({"s_journal", "s_employee", "s_clients", "s_objects", "s_location"}));
        const QDateTime now(QDate(2026, 3, 5), QTime(18, 40, 30));
        // The clock is fixed, so the minutes left in the texts do not depend on when the test
        // runs.
        main_window_clock = [now] { return now; };
        jTimeStart = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
        jTimeEnd = QDateTime(QDate(2026, 3, 5), QTime(23, 0));
        QVERIFY(db.exec("INSERT INTO s_location (id, name, pointid) VALUES (1, 'Зал', 101)"));
        // The angle brackets in the second name are there to show that data is escaped in a
        // notice.
        QVERIFY(db.exec("INSERT INTO s_objects (id, name, locationid) VALUES (5, 'Стол 5', 1), (6, 'Стол <6>', 1)"));
        // None today yet: the reminders keep running.
        QVERIFY(!FM_MAIN->check_reservation_reminders());
        QVERIFY(reservation_reminders_on);

        const QString insert = "INSERT INTO s_journal (idap, dt_j, dtstart, dtend, objectid, note) VALUES "
                               "(?, '2026-03-05 00:00:00', ?, ?, ?, ?)";
        // Three of these five rows qualify at 18:40: the one starting at 19:00, the one running
        // since 18:30 and the one at 20:00. The booking that ended at 14:00 is over, and the row
        // with idap 202 belongs to another point than 101.
        QVERIFY(db.exec(insert, {101, "2026-03-05 19:00:00", "2026-03-05 21:00:00", 5, "юбилей"}));
        QVERIFY(db.exec(insert, {101, "2026-03-05 18:30:00", "2026-03-05 20:00:00", 6, "уже пришли"}));
        QVERIFY(db.exec(insert, {101, "2026-03-05 20:00:00", "2026-03-05 22:00:00", 5, "позже"}));
        QVERIFY(db.exec(insert, {101, "2026-03-05 12:00:00", "2026-03-05 14:00:00", 5, "прошла"}));
        QVERIFY(db.exec(insert, {202, "2026-03-05 19:00:00", "2026-03-05 21:00:00", 5, "чужая точка"}));
        QVERIFY(FM_MAIN->check_reservation_reminders());
        const QStringList texts = alert_texts();
        QCOMPARE(texts.size(), 3);
        // Inserted second but shown first: the notices follow the start times, not the order of
        // insertion.
        QVERIFY(texts[0].contains("[Зал]-Стол &lt;6&gt;"));
        QVERIFY(texts[0].contains("18:30 уже пришли"));
        QVERIFY(texts[1].contains("[Зал]-Стол 5"));
        // From 18:40:30 to 19:00 there are 19 and a half minutes, shown as 20, so the seconds
        // already gone do not shorten the figure.
        QVERIFY(texts[1].contains("19:00 Через 20 минут  юбилей"));
        // The start time is followed directly by the note: 80 minutes ahead, this booking gets no
        // countdown yet.
        QVERIFY(texts[2].contains("20:00 позже"));
        // The 18:30 booking began ten minutes ago; it must appear without a countdown and not with
        // a negative one.
        for (const QString &text : texts)
            QVERIFY(!text.contains("Через -"));
        close_alerts();

        // The timer asks only on the code pad or in the hall administrator's interface.
        current_interface = 4;
        FM_MAIN->TimerReservationTimer();
        QVERIFY(alerts().isEmpty());
        current_interface = 5;
        QVERIFY(fires(main_part<QTimer>("TimerReservation"), [] { return !alerts().isEmpty(); }));
        // The same three again: a check does not remember what it has shown, so a reminder comes
        // back for as long as it applies.
        QCOMPARE(alerts().size(), 3);
    }

    void tariffEndNotices()
    {
        TEST_DATABASE(db, "mysql");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY(db.applySchema({"t_order_object_tarif_link_finished", "d_order", "s_objects"}));
        tarif_end_session_message = true;
        // Finding nothing gives false but leaves the flag on, so a tariff that ends later is still
        // noticed.
        QVERIFY(!FM_MAIN->check_tariff_end_notices());
        QVERIFY(tariff_end_notices_on);

        QVERIFY(db.exec("INSERT INTO s_objects (id, name) VALUES (1, 'Бильярд 1'), (2, 'Бильярд 2'), (3, 'Бильярд 3')"));
        // One order for each reason to stay quiet: 11 is already printed and 12 is closed. Order
        // 10 is neither, so it is the one that should give a notice.
        QVERIFY(db.exec("INSERT INTO d_order (id, objectid, printed, closed) VALUES (10, 1, 0, 0), (11, 2, 1, 0),"
                        " (12, 3, 0, 1)"));
        // Order 99 has no row in d_order, so a link without its order must not give a notice
        // either.
        QVERIFY(db.exec("INSERT INTO t_order_object_tarif_link_finished (orderid, objectid) VALUES (10, 1), (11, 2),"
                        " (12, 3), (99, 3)"));
        // In interface 2 the tick shows nothing although a notice is due; the same data gives one
        // as soon as the interface is 0.
        current_interface = 2;
        FM_MAIN->TimerTarifEndSessionTimer();
        QVERIFY(alerts().isEmpty());
        current_interface = 0;
        QVERIFY(fires(main_part<QTimer>("TimerTarifEndSession"), [] { return !alerts().isEmpty(); }));
        const QStringList texts = alert_texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].contains("Время вышло!"));
        QVERIFY(texts[0].contains("Бильярд 1"));
    }

    void noticesNeedTheirFeature_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("tariffMessages");
        QTest::addColumn<bool>("reminders");   // the reminders stay on
        QTest::addColumn<bool>("tariffs");
        // Tariff messages are switched on here and both flags still go off, so it is the kind of
        // database that decides.
        QTest::newRow("sqlite") << "sqlite" << true << false << false;
        // On mysql the two features part: the reminders stay on while the tariff notices go off
        // with their setting.
        QTest::newRow("mysql without tariff messages") << "mysql" << false << true << false;
    }

    void noticesNeedTheirFeature()
    {
        QFETCH(QString, kind);
        QFETCH(bool, tariffMessages);
        QFETCH(bool, reminders);
        QFETCH(bool, tariffs);
        TEST_DATABASE(db, kind);
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY(db.applySchema({"s_journal", "s_employee", "s_clients", "s_objects", "s_location"}));
        tarif_end_session_message = tariffMessages;
        QVERIFY(!FM_MAIN->check_reservation_reminders());
        QVERIFY(!FM_MAIN->check_tariff_end_notices());
        // Both checks returned false, which can also mean that nothing was due. The flags tell the
        // two apart: off means that the timer need not ask again.
        QCOMPARE(reservation_reminders_on, reminders);
        QCOMPARE(tariff_end_notices_on, tariffs);
        // A notice whose query fails reports to the screen log and never stops the timer's run.
        QVERIFY(db.exec("DROP TABLE s_journal"));
        // The check has turned this off on sqlite, so it is set again to let the handler reach its
        // check on both kinds.
        reservation_reminders_on = true;
        FM_MAIN->TimerReservationTimer();
        // On sqlite the feature is not available, so a message about the missing table is expected
        // just on mysql.
        if (kind == "mysql")
            QVERIFY(screen_log_text().contains("Ошибка при проверке бронирований: "));
    }

    void sideMenu()
    {
        QVERIFY(!FM_MAIN->side_menu_shown());
        // Folded means moved beyond the right edge, not hidden, so the position has to be checked
        // instead of the visibility.
        QVERIFY(main_part<QPushButton>("btn_exit")->x() > FM_MAIN->width());
        // One button in the middle of the column is hidden, to see the next one move up into its
        // place.
        main_part<QPushButton>("btnChanges")->setVisible(false);
        main_part<QPushButton>("btnCoockedItems")->setVisible(true);
        main_part<QPushButton>("btn_chat_main")->setVisible(true);
        QTest::mouseClick(main_part<QPushButton>("MainButton"), Qt::LeftButton);
        QVERIFY(FM_MAIN->side_menu_shown());
        QVERIFY(main_part<QTimer>("TimerMenuHide")->isActive());
        // Unfolded, the shown buttons stand whole inside the window below the menu button, one under the other in
        // one column; a hidden button leaves no gap.
        QWidget *above = main_part<QPushButton>("MainButton");
        for (QWidget *button : QList<QWidget *>{main_part<QPushButton>("btn_exit"), main_part<QPushButton>("btn_sync_mf"), main_part<QPushButton>("btn_settings"),
                                                main_part<QPushButton>("btnSupport"), main_part<QPushButton>("btnChanges"), main_part<QPushButton>("btnCoockedItems"),
                                                main_part<QPushButton>("btn_chat_main")}) {
            if (!button->isVisible())
                continue;
            QVERIFY2(FM_MAIN->rect().contains(button->geometry()), qPrintable(button->objectName()));
            QCOMPARE(button->geometry().right(), main_part<QPushButton>("btn_exit")->geometry().right());
            QVERIFY2(button->y() > above->geometry().bottom(), qPrintable(button->objectName()));
            // The space between two neighbours has to be smaller than a button; the place of a
            // left-out button would make it larger.
            QVERIFY2(button->y() - above->geometry().bottom() < button->height(), qPrintable(button->objectName()));
            above = button;
        }
        // Shows that the loop really went down to the last button and did not skip them all as
        // invisible.
        QCOMPARE(above, main_part<QPushButton>("btn_chat_main"));

        // Seven seconds without a click fold it away; a second click does at once.
        FM_MAIN->TimerMenuHideTimer();
        QVERIFY(!FM_MAIN->side_menu_shown());
        QVERIFY(main_part<QPushButton>("btn_exit")->x() > FM_MAIN->width());
        QTest::mouseClick(main_part<QPushButton>("MainButton"), Qt::LeftButton);
        QTest::mouseClick(main_part<QPushButton>("MainButton"), Qt::LeftButton);
        QVERIFY(!FM_MAIN->side_menu_shown());

        // The synchronisation button asks first and runs the synchronisation on "Да".
        int runs = 0;
        sync_start_slot = [&runs] { ++runs; };
        TPromptSeam seam;
        seam.queue(TPromptAnswer::yes());
        FM_MAIN->btn_sync_mfClick();
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QString("Внимание! Будет проведена синхронизация данных"));
        QCOMPARE(runs, 1);
        // The queue is empty now, so the question gets no "yes" and the count stays at 1.
        FM_MAIN->btn_sync_mfClick();
        QCOMPARE(runs, 1);
    }

    void exitWhileSynchronising()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // The thread is not started: a set sync_thread is enough for the exit to be refused.
        QThread running;
        sync_thread = &running;
        TPromptSeam seam;
        FM_MAIN->btn_exitClick();
        // Cleared before the checks, because a failed check returns at once and would leave the
        // global pointing at a destroyed thread.
        sync_thread = nullptr;
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QString("Дождитесь окончания синхронизации..."));
        QVERIFY(!FM_MAIN->exit_done);
        QVERIFY(DM_BASE->dbConnect().isOpen());
        QVERIFY(main_part<QFrame>("pnl_calc")->isVisibleTo(FM_MAIN));
    }

    void exitRefusedByThePassword()
    {
        TEST_DATABASE(db, "sqlite");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QStringList asked;
        // Refuses the password and records what was asked, so the test sees both the right
        // requested and the title shown.
        get_pwd_result_slot = [&asked](const QString &column, const QString &title) {
            asked << column + " " + title;
            return false;
        };
        FM_MAIN->btn_exitClick();
        // The lambda refers to a local list, so it must not stay in the slot after the test.
        get_pwd_result_slot = nullptr;
        QCOMPARE(asked, QStringList({"pwdexit \"Выход\""}));
        QVERIFY(!FM_MAIN->exit_done);
        // The password is asked before anything is closed, so a refusal leaves the database
        // connected and the window usable.
        QVERIFY(DM_BASE->dbConnect().isOpen());
        QVERIFY(main_part<QFrame>("pnl_calc")->isVisibleTo(FM_MAIN));
    }

    void exits_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("saveLogin");
        QTest::addColumn<bool>("switchOff");
        QTest::addColumn<bool>("cookiesKept");
        // Signing out drops the cookies even though the login is remembered; the rows below keep
        // or drop them by saveLogin because no sign-out took place.
        QTest::newRow("online: signs out") << true << "1" << false << false;
        QTest::newRow("offline, remembered: cookies kept") << false << "1" << false << true;
        QTest::newRow("offline, not remembered: cookies dropped") << false << "0" << false << false;
        // Differs from the remembered offline row by the switch alone, so the shutdown must not
        // change what happens to the cookies.
        QTest::newRow("switching the machine off") << false << "1" << true << true;
    }

    void exits()
    {
        QFETCH(bool, online);
        QFETCH(QString, saveLogin);
        QFETCH(bool, switchOff);
        QFETCH(bool, cookiesKept);
        TEST_DATABASE(db, "sqlite");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY(backoffice.reset());
        if (!online) {
            set_registry_value("proxy_url", "http://127.0.0.1:" + QString::number(TestBackoffice::closedPort()));
            // Comes after reset(), so that the dead address is the one in force when the exit
            // tries to sign out.
            compose_cloud_address();
        }
        set_registry_value("saveLogin", saveLogin);
        // Cookies are stored as numbered values with a separate count, so dropping them has to
        // empty the value and set the count to 0.
        set_registry_value("cookie_0", "PHPSESSID=abc");
        set_registry_value("cookie_count", "1");
        set_registry_value("NotCorectTerminated", "1");
        set_registry_value("power_off_command", "shutdown -h now");
        switch_off_after_exit = switchOff;
        int printStops = 0;
        stop_print_thread_slot = [&printStops] { ++printStops; };
        // The window outlives its exit in this test, so the flag is cleared here and again at the
        // end for whichever test comes next.
        FM_MAIN->exit_done = false;
        // Must exist before the click: it records the shutdown command, which the row with the
        // switch on would otherwise send to the machine running the test.
        TPowerOffRecorder recorder;

        FM_MAIN->btn_exitClick();
        // Reset before the checks, so a failing one cannot leave the switch on for a later exit.
        switch_off_after_exit = false;
        QVERIFY(FM_MAIN->exit_done);
        // This "0" is what lets the next start tell a normal exit from a crash.
        QCOMPARE(get_registry_value("NotCorectTerminated", ""), QString("0"));
        QVERIFY(!DM_BASE->dbConnect().isOpen());
        QCOMPARE(printStops, 1);
        QCOMPARE(get_registry_value("cookie_count", ""), cookiesKept ? QString("1") : QString("0"));
        QCOMPARE(get_registry_value("cookie_0", ""), cookiesKept ? QString("PHPSESSID=abc") : QString());
        // The sign-out is one request to the login page; offline, none reaches the test cloud, and
        // the exit completes all the same.
        QCOMPARE(backoffice.requests("/login.php").size(), online ? 1 : 0);
        QCOMPARE(recorder.commands, switchOff ? QStringList{"shutdown -h now"} : QStringList());
        FM_MAIN->exit_done = false;
    }
};

KUMBREX_TEST_MAIN(TestTimers)
#include "tst_timers.moc"
