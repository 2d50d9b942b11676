// Timed tables: the hall map in mode "game".
#include "venue/U_FM_OBJECT_DESIGN.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"
#include "payment/U_DM_PRINT.h"
#include "venue/HallMapLinks.h"
#include "venue/HallMapSessions.h"
#include "venue/HallMapTiles.h"
#include "venue/U_FM_SELECT_GAME_EVENT.h"
#include "venue/U_FM_SELECT_TARIF.h"
#include "venue/U_FM_TARIF_WAS_END.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs timed sessions on hall tables: a tile is selected, its status tab shows the running time
// and price, and buttons start, extend, view or close the session. The selection lives in the
// check boxes laid over the tiles, and the handlers read it through selected_object. A redraw
// rebuilds those boxes, so handlers that must keep the selection save the table id first and put
// it back with select_only. Timers refresh the status, close sessions whose time is up, show end
// notices and repaint the map.
const QString moment_format = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// A duration as the status tab shows it.
QString hours_minutes(qint64 minutes)
{
    // For example, 135 minutes give 2 hours and 15 minutes.
    return QString::number(minutes / 60) + " час(а) " + QString::number(minutes % 60) + " минут";
}

double session_price(int object_id, const QDateTime &from, const QDateTime &to)
{
    // Both are needed for the call but dropped afterwards; only the returned sum is used.
    double average = 0;
    double minutes = 0;
    return calc_tarif_sum(object_id, average, minutes, true, from, to);
}

// One caption and its value below it, the value in the status colour.
QString status_entry(const QString &caption, const QString &value, const QString &style = QString())
{
    // Caption and value are escaped because the result goes into setHtml, while style is inserted
    // as it is and must be valid CSS.
    return caption.toHtmlEscaped() + "<br><span style=\"color:" + windows_colour(0x9A6E47).name() + ";" + style
           + "\">" + value.toHtmlEscaped() + "</span><br>";
}

// A timer's handler runs with its timer off, since the message boxes inside it spin nested loops.
void paused(QTimer *timer, const std::function<void()> &work)
{
    // The work may throw, and the catch makes sure the restart below is still reached. The error
    // box also appears while the timer is off, and start() then counts a full interval anew.
    timer->stop();
    try {
        work();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    timer->start();
}

}

// Names, lays out and connects the controls of the status tab. It sets the timer intervals but
// starts none of the timers; apply_game_mode, no_selection and show_object_status do that.
void TFM_OBJECT_DESIGN::build_status_tab(QWidget *tab)
{
    tab->setObjectName("tab_status");
    grp_options->setObjectName("grp_options");
    chk_fix_time->setObjectName("chk_fix_time");
    edt_h_timeout->setObjectName("edt_h_timeout");
    edt_m_timeout->setObjectName("edt_m_timeout");
    lbl_sum->setObjectName("lbl_sum");
    memo_status->setObjectName("memo_status");
    memo_status->setReadOnly(true);
    for (QLineEdit *field : {edt_h_timeout, edt_m_timeout}) {
        // Read-only, so the text is set from code, as in duration_click, which checks the number
        // first.
        field->setReadOnly(true);
        field->installEventFilter(this);
    }
    auto *options = new QGridLayout(grp_options);
    options->addWidget(chk_fix_time, 0, 0, 1, 2);
    options->addWidget(edt_h_timeout, 1, 0);
    options->addWidget(new QLabel("Час(а)", grp_options), 1, 1);
    options->addWidget(edt_m_timeout, 2, 0);
    options->addWidget(new QLabel("Минут(ы)", grp_options), 2, 1);
    options->addWidget(lbl_sum, 3, 0, 1, 2);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(btn_start_session);
    layout->addWidget(grp_options);
    layout->addWidget(btn_extend);
    layout->addWidget(memo_status, 1);
    for (TBigButton *button : {btn_view_session, btn_close_planned, btn_close_session, btn_barcode})
        layout->addWidget(button);
    chk_end_message->setObjectName("chk_end_message");
    // Intervals are in milliseconds: tmr_calc renews the status once a minute and tmr_repaint the
    // whole map every three minutes.
    for (auto [timer, name, interval] : {std::tuple{tmr_calc, "tmr_calc", 60000},
                                         std::tuple{tmr_auto_close_games, "tmr_auto_close_games", 30000},
                                         std::tuple{tmr_show_finished_msg, "tmr_show_finished_msg", 30000},
                                         std::tuple{TimerSplash, "TimerSplash", 500},
                                         std::tuple{Timer1, "Timer1", 15000},
                                         std::tuple{tmr_repaint, "tmr_repaint", 180000}}) {
        timer->setObjectName(name);
        timer->setInterval(interval);
    }
    connect(btn_start_session, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_start_sessionClick);
    connect(btn_extend, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_extendClick);
    connect(btn_view_session, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_view_sessionClick);
    connect(btn_close_session, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_close_sessionClick);
    connect(btn_close_planned, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_close_plannedClick);
    // Connected to clicked, which setChecked does not emit. Code that sets the box itself
    // therefore has to call chk_fix_timeClick by hand.
    connect(chk_fix_time, &QCheckBox::clicked, this, &TFM_OBJECT_DESIGN::chk_fix_timeClick);
    connect(chk_end_message, &QCheckBox::clicked, this, &TFM_OBJECT_DESIGN::chk_end_messageClick);
    connect(tmr_calc, &QTimer::timeout, this, &TFM_OBJECT_DESIGN::tmr_calcTimer);
    connect(tmr_auto_close_games, &QTimer::timeout, this, &TFM_OBJECT_DESIGN::tmr_auto_close_gamesTimer);
    connect(tmr_show_finished_msg, &QTimer::timeout, this, &TFM_OBJECT_DESIGN::tmr_show_finished_msgTimer);
    connect(TimerSplash, &QTimer::timeout, this, &TFM_OBJECT_DESIGN::TimerSplashTimer);
    connect(Timer1, &QTimer::timeout, this, &TFM_OBJECT_DESIGN::Timer1Timer);
    connect(tmr_repaint, &QTimer::timeout, this, &TFM_OBJECT_DESIGN::tmr_repaintTimer);
    connect(btn_prepay, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_prepayClick);
    connect(btn_barcode, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_barcodeClick);
}

void TFM_OBJECT_DESIGN::apply_game_mode()
{
    const bool game = type_ == QLatin1String("game");
    chk_end_message->setVisible(game);
    // This does not run chk_end_messageClick, which answers only to a user's click, so the
    // registry value is read here without being written back.
    chk_end_message->setChecked(get_registry_value("tarif_end_session_message", QString()) == QLatin1String("1"));
    // Timer1 runs in every mode, the three timers below only in "game".
    Timer1->start();
    if (!game)
        return;
    tmr_auto_close_games->start();
    tmr_show_finished_msg->start();
    tmr_repaint->start();
}

void TFM_OBJECT_DESIGN::add_selection_box(QPushButton *tile, int object_id)
{
    // The box is a sibling of the tile, not its child, so it is placed in the coordinates of
    // div_objects and raised to lie over the tile.
    auto *box = new QCheckBox(" ", div_objects);
    box->setObjectName("rg" + QString::number(object_id));
    box->setProperty("tag", object_id);
    // Puts the box in the tile's lower left corner: a tile at y 100 with height 80 gets its box at
    // y 145, ending at the tile's bottom edge of 180.
    box->setGeometry(tile->x(), tile->y() + tile->height() - 35, 25, 35);
    connect(box, &QCheckBox::toggled, this, [this, box](bool checked) { selection_boxToggled(box, checked); });
    box->show();
    box->raise();
    selection_boxes << box;
}

// Keeps at most one box checked by clearing the others when one is checked. Unchecking a box needs
// no work, and while the boxes blink the rule is suspended.
void TFM_OBJECT_DESIGN::selection_boxToggled(QCheckBox *box, bool checked)
{
    if (!checked || TimerSplash->isActive())
        return;
    for (QCheckBox *other : std::as_const(selection_boxes))
        if (other != box) {
            // Without the blocker, clearing the others would call this handler again for each of
            // them.
            const QSignalBlocker blocker(other);
            other->setChecked(false);
        }
}

int TFM_OBJECT_DESIGN::selected_object() const
{
    // Zero means that no table is selected; callers test for it or pass it on to table_session.
    int selected = 0;
    for (const QCheckBox *box : selection_boxes)
        if (box->isChecked())
            selected = box->property("tag").toInt();
    return selected;
}

// Checks the box of one table and clears the others without emitting signals. An id that has no
// box, such as 0, clears the whole selection.
void TFM_OBJECT_DESIGN::select_only(int object_id)
{
    for (QCheckBox *box : std::as_const(selection_boxes)) {
        const QSignalBlocker blocker(box);
        box->setChecked(box->property("tag").toInt() == object_id);
    }
}

void TFM_OBJECT_DESIGN::game_tile(int object_id)
{
    try {
        // A table without a tariff can't be timed, so it is refused here and the current selection
        // stays as it was.
        if (get_object_tarif_id(object_id) <= 0) {
            show_smart_message(smart_message, "Объект не связан с тарифами...", 30, Qt::black);
            return;
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return;
    }
    show_status_of(object_id);
}

void TFM_OBJECT_DESIGN::show_status_of(int object_id)
{
    select_only(object_id);
    // With the tab already open, setCurrentIndex would emit no change signal, so the status is
    // rebuilt directly.
    if (PageControl1->currentIndex() == 1)
        show_object_status();
    else
        PageControl1->setCurrentIndex(1);
}

void TFM_OBJECT_DESIGN::no_selection()
{
    // Going back to the first tab must not set off whatever listens to the tab change.
    const QSignalBlocker blocker(PageControl1);
    PageControl1->setCurrentIndex(0);
    show_smart_message(smart_message, "Не выбран объект...", 30, Qt::black);
    // In "game" mode the boxes blink to show where to select. A blink already running is left
    // alone, so its count is not reset.
    if (type_ == QLatin1String("game") && !TimerSplash->isActive()) {
        FlagSplash = 0;
        TimerSplash->start();
    }
}

void TFM_OBJECT_DESIGN::TimerSplashTimer()
{
    for (QCheckBox *box : std::as_const(selection_boxes)) {
        const QSignalBlocker blocker(box);
        box->setChecked(!box->isChecked());
    }
    // Six ticks of 500 ms make three seconds. The number is even, so each box ends in the state it
    // had before the blinking.
    if (++FlagSplash >= 6)
        TimerSplash->stop();
}

// Rebuilds the status tab for the selected table. All controls are hidden first, then shown again
// for one of three cases: a free table, a session without a planned end, or one with a planned
// end. The session is read anew on each call, so changes made elsewhere show up too.
void TFM_OBJECT_DESIGN::show_object_status()
{
    for (QWidget *control : std::initializer_list<QWidget *>{btn_extend, grp_options, btn_view_session,
                                                             btn_start_session, btn_close_planned, btn_close_session,
                                                             btn_barcode, memo_status})
        control->hide();
    chk_fix_time->setChecked(false);
    chk_fix_time->setEnabled(true);
    const int table = selected_object();
    try {
        const std::optional<hall_session> session = table_session(table);
        if (!session) {
            btn_start_session->show();
            grp_options->show();
            edt_h_timeout->setText("0");
            edt_m_timeout->setText("0");
            // setChecked above does not run the click handler, so it is called here to disable the
            // duration fields.
            chk_fix_timeClick();
            return;
        }
        // Stopped while the text is put together and started again at the end. A failure in
        // between leaves the timer off, so the error box does not return each minute.
        tmr_calc->stop();
        btn_view_session->show();
        btn_close_session->show();
        memo_status->show();
        btn_barcode->setVisible(print_barcode_session);
        const QDateTime now = venue_clock();
        QString text = status_entry("Время начала: ", session->start.toString(moment_format)) + "<br>";
        // An invalid stop marks an open-ended session: it has no remaining time, no total and no
        // extension.
        if (!session->stop.isValid()) {
            text += status_entry("Текущее время: ", now.toString(moment_format));
        } else {
            grp_options->show();
            chk_fix_time->setChecked(true);
            // Has to happen before chk_fix_timeClick, which zeroes the fields only while the box
            // is enabled. This way the fields open for input and a duration already typed survives
            // the minute refresh.
            chk_fix_time->setEnabled(false);
            // The extension's duration is typed into the fields, whatever a free table left them.
            chk_fix_timeClick();
            btn_extend->show();
            text += status_entry("Время окончания: ", session->stop.toString(moment_format)) + "<br>"
                    + status_entry("Текущее время: ", now.toString(moment_format)) + "<br>"
                    + status_entry("Осталось:", hours_minutes(std::max<qint64>(0, now.secsTo(session->stop) / 60)));
        }
        text += "<br>" + status_entry("Продолжительность сессии: ", hours_minutes(session_minutes(session->start, now)))
                + "<br>";
        // The price from the start up to now. A session with a planned end also gets the price of
        // its whole planned span below.
        const QString sum_now = format_number(QString::number(session_price(table, session->start, now)));
        if (!session->stop.isValid()) {
            text += status_entry("Сумма: ", sum_now, "font-weight:bold;");
        } else {
            btn_close_planned->show();
            text += status_entry("Сумма на текущий момент:", sum_now, "font-weight:bold;") + "<br>"
                    + status_entry("Заданная продолжительность сессии: ",
                                   hours_minutes(session_minutes(session->start, session->stop)))
                    + "<br>"
                    + status_entry("Общая сумма:", format_number(QString::number(session_price(table, session->start, session->stop))),
                                   "font-weight:bold;font-size:18pt;");
        }
        memo_status->setHtml(text);
        tmr_calc->start();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_OBJECT_DESIGN::tmr_calcTimer()
{
    show_object_status();
}

int TFM_OBJECT_DESIGN::duration_minutes() const
{
    // Text that isn't a number counts as 0. With 1 in the hours and 30 in the minutes the result
    // is 90.
    return edt_h_timeout->text().toInt() * 60 + edt_m_timeout->text().toInt();
}

void TFM_OBJECT_DESIGN::duration_click(QLineEdit *field)
{
    if (!field->isEnabled())
        return;
    const bool hours = field == edt_h_timeout;
    const key_board_answer answer =
        key_board_input(field->text(), false, hours ? "Введите кол-во часов" : "Введите кол-во минут", false);
    if (answer.cancelled)
        return;
    bool whole = false;
    const int value = answer.text.toInt(&whole);
    // Negative numbers and minutes above 59 are dropped without a message and the field keeps its
    // old value. Hours have no upper limit here.
    if (!whole || value < 0 || (!hours && value > 59))
        return;
    // Written from the number and not from the typed text, so "007" becomes "7".
    field->setText(QString::number(value));
    show_forecast();
}

void TFM_OBJECT_DESIGN::show_forecast()
{
    if (edt_m_timeout->text().isEmpty())
        return;
    // The clock is read once, so the priced span has exactly the chosen length: 1 hour 30 minutes
    // end 5400 seconds after this moment.
    const QDateTime now = venue_clock();
    try {
        // A free table has no session to name the tariff: the one its start would offer prices the forecast.
        double average = 0;
        double minutes = 0;
        const int table = selected_object();
        lbl_sum->setText("Сумма: "
                         + QString::number(tarif_sum(forecast_tarif_id(table, now), average, minutes, now,
                                                     now.addSecs(60LL * duration_minutes()))));
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

// Brings the duration fields in line with the box. They are enabled only while it is checked.
void TFM_OBJECT_DESIGN::chk_fix_timeClick()
{
    const bool fixed = chk_fix_time->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{edt_h_timeout, edt_m_timeout, lbl_sum})
        control->setEnabled(fixed);
    // An enabled box means the duration is still to be chosen, so it starts again from zero.
    // During a planned session the box is disabled and the typed extension must stay.
    if (chk_fix_time->isEnabled()) {
        edt_h_timeout->setText("0");
        edt_m_timeout->setText("0");
    }
}

void TFM_OBJECT_DESIGN::chk_end_messageClick()
{
    // The variable is what tmr_show_finished_msgTimer tests; the registry value is what
    // apply_game_mode reads back into the box.
    tarif_end_session_message = chk_end_message->isChecked();
    set_registry_value("tarif_end_session_message", tarif_end_session_message ? "1" : "0");
}

void TFM_OBJECT_DESIGN::btn_start_sessionClick()
{
    // Taken before the dialogs and the redraw, since the redraw rebuilds the boxes that hold the
    // selection.
    const int table = selected_object();
    if (table == 0) {
        no_selection();
        return;
    }
    const int answer = select_game_event();
    if (answer < 0)
        return;
    // A fixed session of zero minutes would end as it starts. It is refused before the order
    // screen opens, so no order is left behind.
    if (chk_fix_time->isChecked() && duration_minutes() == 0) {
        show_message("Укажите продолжительность сессии!");
        return;
    }
    bool close_waiter = false;
    // A zero answer opens the order screen under interface 0, other answers under
    // current_interface.
    const int order_id = hall_sales_form(answer == 0 ? 0 : current_interface, close_waiter, answer, table);
    // The session hangs on the order, so it is opened only once an order id exists and tariffs are
    // in use.
    if (order_id > 0 && m_usetarifs) {
        int tarif_id = 0;
        select_tarif(tarif_id, table, venue_clock());
        try {
            // The duration is read again: the start and the planned end are those of now.
            if (!open_session(table, order_id, tarif_id, chk_fix_time->isChecked() ? duration_minutes() : 0)) {
                show_message("Не удалось открыть сессию на данном столе, сессия уже была начата на данном столе. "
                             "Счет был создан...");
            } else {
                // The relay is switched and the ticket printed only after the session has been
                // opened. If either throws, the error is logged and the session stays open.
                switch_table_relay(table, true);
                if (print_barcode_session && DM_PRINT)
                    DM_PRINT->print_tarif_barcode(order_id);
            }
        } catch (const std::exception &error) {
            write_screen_log(error_text(error));
        }
    }
    // The order screen may ask for this window to close as well. Then there is no point in a
    // redraw or in restoring the selection.
    if (order_id > 0 && close_waiter) {
        done(mr_close);
        return;
    }
    if (order_id > 0)
        redraw();
    // The redraw has replaced the boxes, so the table is selected again. The status is then built
    // explicitly, because the tab index may not have changed.
    select_only(table);
    PageControl1->setCurrentIndex(1);
    show_object_status();
}

void TFM_OBJECT_DESIGN::btn_extendClick()
{
    const int table = selected_object();
    try {
        const std::optional<hall_session> session = table_session(table);
        // Only a planned end can be moved; a free table or an open-ended session has none.
        if (!session || !session->stop.isValid())
            return;
        if (!show_message("Вы уверены что хотите продлить время сессии на " + edt_h_timeout->text() + "ч."
                              + edt_m_timeout->text() + "м. ?",
                          "dlg"))
            return;
        // The extension counts from the planned end, not from now: an end at 20:00 extended by 1
        // hour 30 minutes becomes 21:30, whatever the time of the click.
        if (session->order_id > 0 && chk_fix_time->isChecked())
            update_object_link_in_game(table, session->order_id, session->stop.addSecs(60LL * duration_minutes()));
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    redraw();
    select_only(table);
    PageControl1->setCurrentIndex(1);
    show_object_status();
}

// Opens the order screen for a session's order, then closes this window or redraws the map, as the
// screen asks through close_waiter.
void TFM_OBJECT_DESIGN::open_session_order(int order_id, bool as_waiter)
{
    if (as_waiter)
        current_interface = 3;
    bool close_waiter = false;
    hall_sales_form(current_interface, close_waiter, order_id, 0);
    // Set back to 11 in both cases, so the value 3 holds only while the order screen is open.
    current_interface = 11;
    if (close_waiter)
        done(mr_close);
    else
        redraw();
}

void TFM_OBJECT_DESIGN::btn_view_sessionClick()
{
    try {
        if (const std::optional<hall_session> session = table_session(selected_object()))
            open_session_order(session->order_id, false);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

// Ends the selected table's session on request. An open-ended session is closed at the current
// time without a question; one with a planned end asks first and then closes at either the planned
// end or now.
void TFM_OBJECT_DESIGN::close_now(bool planned)
{
    const int table = selected_object();
    try {
        const std::optional<hall_session> session = table_session(table);
        if (!session)
            return;
        // Read before the question, so the time named in it is also the time the session is closed
        // at.
        const QDateTime now = venue_clock();
        if (!session->stop.isValid()) {
            close_session(table, false, session->start, now);
        } else {
            const QString question = "Данная сессия должна закрыться автоматически в "
                                     + session->stop.toString(moment_format) + ". Хотите закрыть сессию сейчас"
                                     + (planned ? QStringLiteral("?") : " в " + now.toString(moment_format) + " ?");
            if (!show_message(question, "dlg"))
                return;
            // The planned flag picks the end: for 18:00 to 20:00 closed at 19:15, the span ends at
            // 20:00 when planned and at 19:15 otherwise. Only a billed result opens the order,
            // under interface 3.
            if (close_session(table, planned, planned ? session->start : session->start,
                              planned ? session->stop : now)
                == session_closing::billed)
                open_session_order(session->order_id, true);
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    redraw();
}

void TFM_OBJECT_DESIGN::btn_close_sessionClick()
{
    close_now(false);
}

void TFM_OBJECT_DESIGN::btn_close_plannedClick()
{
    close_now(true);
}

void TFM_OBJECT_DESIGN::tmr_auto_close_gamesTimer()
{
    paused(tmr_auto_close_games, [this] {
        // Several sessions may be due at one tick; they are closed one after another and the map
        // is redrawn once at the end.
        const QList<hall_session> due = sessions_to_close(venue_clock());
        for (const hall_session &session : due) {
            show_message("Фактически прошедшее время больше заданного!", QString(), true, 4000);
            // Closes at the planned end and not at the tick, so a timer that fires 25 seconds late
            // adds nothing to the session.
            close_session(session.object_id, true, session.start, session.stop);
        }
        if (!due.isEmpty())
            redraw();
    });
}

void TFM_OBJECT_DESIGN::tmr_show_finished_msgTimer()
{
    paused(tmr_show_finished_msg, [this] {
        if (!tarif_end_session_message)
            return;
        const QList<int> orders = pending_finished_orders();
        // A notice waits while an order screen is open.
        for (const int order_id : orders)
            if (!FM_SALES)
                show_tarif_was_end(order_id);
        if (!orders.isEmpty())
            refresh_orders();
    });
}

void TFM_OBJECT_DESIGN::Timer1Timer()
{
    // An error in the check is shown by paused, and the timer goes on afterwards.
    paused(Timer1, check_posua_lights);
}

void TFM_OBJECT_DESIGN::btn_prepayClick()
{
    const int row = grid_orders->currentRow();
    QSqlRecord record;
    // The grid row is used as the index into shown_orders, so both must keep the same order.
    // Without a valid row the record stays empty and is still handed to prePayOrder.
    if (row >= 0 && row < shown_orders.size()) {
        const hall_order_row &order = shown_orders[row];
        // The pairs become the record's fields, which are looked up by name, so these strings are
        // part of the contract with prePayOrder.
        for (const auto &[name, value] : {std::pair<QString, QVariant>{"order_id", order.order_id},
                                          std::pair<QString, QVariant>{"printed", order.printed},
                                          std::pair<QString, QVariant>{"closed", order.closed},
                                          std::pair<QString, QVariant>{"sumfromclient", order.sum_from_client}}) {
            record.append(QSqlField(name, value.metaType()));
            record.setValue(name, value);
        }
    }
    if (DM_WORK_BASE && DM_WORK_BASE->prePayOrder(record))
        refresh_orders();
}

void TFM_OBJECT_DESIGN::btn_barcodeClick()
{
    try {
        const std::optional<hall_session> session = table_session(selected_object());
        // The checks run left to right: no question without a session, and no printing without a
        // yes and a print module.
        if (session && show_message("Распечатать штрих-код сессии?", "dlg") && DM_PRINT)
            DM_PRINT->print_tarif_barcode(session->order_id);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_OBJECT_DESIGN::tmr_repaintTimer()
{
    // The redraw rebuilds the tiles: the selection, the tab and the duration come back afterwards.
    const int table = selected_object();
    const int tab = PageControl1->currentIndex();
    const bool fixed = chk_fix_time->isChecked();
    const QString hours = edt_h_timeout->text();
    const QString minutes = edt_m_timeout->text();
    redraw();
    // Restored first, because show_object_status below reads the selection to find its table.
    select_only(table);
    if (tab == 1 && table > 0) {
        // Keeps the tab change from building the status as well; the next call does it once.
        const QSignalBlocker blocker(PageControl1);
        PageControl1->setCurrentIndex(1);
        show_object_status();
        // The box is enabled only for a table without a session. During a planned session
        // show_object_status has already checked and disabled it, and that must stand.
        if (chk_fix_time->isEnabled())
            chk_fix_time->setChecked(fixed);
        chk_fix_timeClick();
    }
    // Comes last because chk_fix_timeClick may have zeroed the fields: 2 hours 30 minutes typed
    // before the repaint are written back here.
    edt_h_timeout->setText(hours);
    edt_m_timeout->setText(minutes);
}
