// The periodic work of the main thread on the main window's timers, and its pop-up notices: booking reminders
// and ended table time.
#include "core/mainwin/U_MAIN.h"

#include "core/mainwin/BookingReminders.h"
#include "core/database/ConnectionStatements.h"
#include "core/point/PointNotices.h"
#include "core/point/U_CONFIG.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/base/kumbrexLogs.h"

bool reservation_reminders_on = true;
bool tariff_end_notices_on = true;
std::function<QDateTime()> main_window_clock = [] { return QDateTime::currentDateTime(); };

void switch_reservation_reminders_on()
{
    reservation_reminders_on = true;
}

namespace {

constexpr int alert_width = 300;
constexpr int alert_height = 60;
constexpr int alert_lowest_top = 180;
constexpr int alert_shown_ms = 5000;

// Where the next notice goes: set by the first notice of the run, then moving up by one notice each time.
struct alert_position
{
    bool set = false;
    int top = 0;
    int left = 0;
};
alert_position next_alert;

// Runs a periodic job with its timer stopped, so that a slow job is never started twice.
void run_paused(QTimer *timer, const std::function<void()> &job)
{
    timer->stop();
    if (job)
        job();
    timer->start();
}

// A notice's query raises; the timer reports it to the screen log and keeps running.
void run_notice(const char *what, const std::function<void()> &check)
{
    try {
        check();
    } catch (const std::exception &error) {
        report_error(QString::fromUtf8(what), error);
    }
}

}

void show_alert_window(QWidget *owner, const QString &title, const QString &text)
{
    if (!next_alert.set) {
        next_alert = {true, owner->height() - 50, owner->width() - alert_width};
    }
    next_alert.top -= alert_height;
    if (next_alert.top < alert_lowest_top)
        next_alert.top = owner->height() - alert_height - 50;

    auto *alert = new QLabel(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    alert->setObjectName("alert_window");
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setAttribute(Qt::WA_ShowWithoutActivating);
    alert->setStyleSheet("background-color: white; border: 1px solid #466e9b;");
    alert->setTextFormat(Qt::RichText);
    alert->setWordWrap(true);
    alert->setFixedSize(alert_width, alert_height);
    alert->setText("<span style=\"font-family:Arial; font-size:12pt; color:#466e9b; font-weight:bold\">"
                   + title.toHtmlEscaped()
                   + "</span><br><span style=\"font-family:Arial; font-size:10pt; color:#6d6d6d; font-weight:bold\">"
                   + text.toHtmlEscaped() + "</span>");
    alert->move(owner->mapToGlobal(QPoint(next_alert.left, next_alert.top)));
    alert->setProperty("alert_top", next_alert.top);
    QTimer::singleShot(alert_shown_ms, alert, &QWidget::close);
    alert->show();
}

void TFM_MAIN::TimerTimer()
{
    Timer->stop();
    if (isVisible() && sync_start_slot)
        sync_start_slot();
    Timer->start();
}

void TFM_MAIN::tmr_pbTimer()
{
    tmr_pb->stop();
    if (pb_download1->value() >= pb_download1->maximum())
        pb_download1->setValue(0);
    pb_download1->setValue(pb_download1->value() + 1);
    tmr_pb->start();
}

void TFM_MAIN::Timer_posuaTimer()
{
    run_paused(Timer_posua, check_posua_lights_slot);
}

void TFM_MAIN::TimerReqListTimer()
{
    run_paused(TimerReqList, check_new_requests_slot);
}

void TFM_MAIN::TimerChekINetTimer()
{
    lblNoInternet->setVisible(!DM_HTTP->check_internet_connection());
}

int TFM_MAIN::get_first_count(int &count)
{
    if (!use_chat)
        return 0;
    try {
        count = chat_row_count();
        return count;
    } catch (const std::exception &error) {
        report_error("Ошибка при подсчете сообщений чата: ", error);
        return 0;
    }
}

void TFM_MAIN::tmr_chatTimer()
{
    if (!use_chat)
        return;
    try {
        const int count = chat_row_count();
        if (count != rec_count) {
            btn_chat_main_badge->setText(QString::number(qAbs(count - rec_count)));
            btn_chat_main_badge->setVisible(true);
            rec_count = count;
        }
    } catch (const std::exception &) {
        // The badge waits for the next tick.
    }
}

void TFM_MAIN::TimerReservationTimer()
{
    if (current_interface == 0 || current_interface == 5)
        run_notice("Ошибка при проверке бронирований: ", [this] { check_reservation_reminders(); });
}

void TFM_MAIN::TimerTarifEndSessionTimer()
{
    if (current_interface == 0)
        run_notice("Ошибка при проверке окончания времени столов: ", [this] { check_tariff_end_notices(); });
}

bool TFM_MAIN::check_reservation_reminders()
{
    if (!is_mysql_kind(base_type)) {
        reservation_reminders_on = false;
        return false;
    }
    // A day without bookings now may get one later: the reminders keep running.
    const QList<TPointNotice> reminders = booking_reminders(main_window_clock());
    for (const TPointNotice &reminder : reminders)
        show_alert_window(this, reminder.title, reminder.text);
    return !reminders.isEmpty();
}

bool TFM_MAIN::check_tariff_end_notices()
{
    if (!is_mysql_kind(base_type) || !tarif_end_session_message) {
        tariff_end_notices_on = false;
        return false;
    }
    // Table time that has not ended yet may end later: the notices keep running.
    const QList<TFinishedTariff> tariffs = finished_tariffs();
    for (const TFinishedTariff &tariff : tariffs)
        if (tariff.order_open)
            show_alert_window(this, "Время вышло!", tariff.table_name);
    return !tariffs.isEmpty();
}
