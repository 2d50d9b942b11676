/*
 * Asks for the number of unprocessed requests of this point and, when there are any, holds the
 * user at a small notice until it is closed. check_new_requests goes in order through the setting,
 * the count and the notice, and each of the first two can end it early. The notice runs modally,
 * so the call returns only after it closes.
 */
#include "backroom/U_FM_REQUEST_LIST_THREAD.h"

#include "backroom/RequestExchange.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/WindowPresentation.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFM_REQUEST_LIST_THREAD::TFM_REQUEST_LIST_THREAD(int count, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("FM_REQUEST_LIST_THREAD");
    setWindowTitle("Доставка: Новые заявки");
    lbl1 = new QLabel("Новых заявок: " + QString::number(count), this);
    lbl1->setObjectName("lbl1");
    lbl1->setAlignment(Qt::AlignCenter);
    lbl1->setTextFormat(Qt::PlainText);
    btn_close = new TBigButton("Закрыть", this);
    btn_close->setObjectName("btn_close");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbl1, 1);
    layout->addWidget(btn_close);
    connect(btn_close, &QPushButton::clicked, this, &TFM_REQUEST_LIST_THREAD::btn_closeClick);
    // The move below subtracts half of the window's own size, so the size has to be set before it.
    resize(400, 200);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFM_REQUEST_LIST_THREAD::btn_closeClick()
{
    done(mr_close);
}

void check_new_requests()
{
    if (!request_list_message)
        return;
    int count = 0;
    try {
        count = RequestExchange::unprocessed_count(point_id);
    } catch (const std::exception &error) {
        // A failed count is written out and ends the check, so no notice appears.
        write_screen_log(error_text(error));
        return;
    }
    if (count <= 0)
        return;
    TFM_REQUEST_LIST_THREAD notice(count);
    notice.exec();
}
