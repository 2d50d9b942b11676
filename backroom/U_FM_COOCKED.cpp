/*
 * Shows the ready-dishes form of the kitchen screen in a single window that is created on first
 * use, hidden on closing and shown again later. Options are read at once, while the first load
 * waits for a timer.
 */
#include "backroom/U_FM_COOCKED.h"

#include "core/touch/TouchWidgets.h"
#include "core/touch/WindowPresentation.h"

#include <QApplication>
#include <QTimer>

TFM_COOCKED *FM_COOCKED = nullptr;

namespace {

TKitchenLook coocked_look()
{
    return {{"btn_nsdew_orders", "btn_insd_process", "btn_rssseady", "btn_gsdsdiven"}, "Полученные", 60000, true,
            false};
}

}

TFM_COOCKED::TFM_COOCKED(QWidget *parent) : TKitchenScreen(coocked_look(), parent), Timer1(new QTimer(this))
{
    setObjectName("FM_COOCKED");
    setWindowTitle("Готовые блюда");
    lbl_emp_of_inf->hide();
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFM_COOCKED::Timer1Timer);
    connect(btn_close, &QPushButton::clicked, this, &TFM_COOCKED::btn_closseClick);
}

// The caller returns before anything is loaded; another call within the 500 ms restarts the wait.
void TFM_COOCKED::init_form_cook()
{
    read_options();
    Timer1->start();
}

void TFM_COOCKED::showCoockedItems(int status)
{
    refresh_lists(status);
}

void TFM_COOCKED::Timer1Timer()
{
    Timer1->stop();
    load_first();
}

// Hiding keeps the object alive, so FM_COOCKED stays usable for the next showing.
void TFM_COOCKED::btn_closseClick()
{
    hide();
}

void TFM_COOCKED::showEvent(QShowEvent *event)
{
    TKitchenScreen::showEvent(event);
    start_clock();
}

void show_coocked_form()
{
    if (!FM_COOCKED)
        FM_COOCKED = new TFM_COOCKED(QApplication::activeWindow());
    FM_COOCKED->show();
    apply_window_mode(FM_COOCKED);
    FM_COOCKED->raise();
    FM_COOCKED->activateWindow();
}
