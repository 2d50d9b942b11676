/*
 * Builds a modal notice from the order's text and offers three ways out: close it, mark it as
 * read, or open the bill. Only btn_readClick clears the finished flag here; the other two handlers
 * do not touch it. The order id given to the constructor serves both the text and the later
 * actions.
 */
#include "venue/U_FM_TARIF_WAS_END.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "venue/HallMapLinks.h"
#include "venue/HallMapSessions.h"
#include "venue/HallMapStyle.h"
#include "venue/U_FM_OBJECT_DESIGN.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFM_TARIF_WAS_END::TFM_TARIF_WAS_END(int order_id, QWidget *parent)
    : QDialog(parent), orderId(order_id), Label1(new QLabel(this)),
      btn_close(hall_button("btn_close", "Закрыть", this)), btn_read(hall_button("btn_read", "Прочитано", this)),
      btn_open_order(hall_button("btn_open_order", "Открыть чек", this))
{
    setObjectName("FM_TARIF_WAS_END");
    setWindowTitle("Тарификатор");
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    // Plain text keeps angle brackets in the message from being read as markup.
    Label1->setTextFormat(Qt::PlainText);
    // If the text cannot be built, the error is logged and the notice still opens, with an empty
    // label.
    try {
        Label1->setText(tarif_was_end_text(order_id));
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
    auto *buttons = new QHBoxLayout;
    for (TBigButton *button : {btn_close, btn_read, btn_open_order})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addLayout(buttons);
    connect(btn_close, &QPushButton::clicked, this, [this] { done(mr_close); });
    connect(btn_read, &QPushButton::clicked, this, &TFM_TARIF_WAS_END::btn_readClick);
    connect(btn_open_order, &QPushButton::clicked, this, &TFM_TARIF_WAS_END::btn_open_orderClick);
}

void TFM_TARIF_WAS_END::btn_readClick()
{
    // A refusal returns before the flag is touched and leaves the notice open.
    if (!show_message("Вы точно уверены, что хотите закрыть уведомление об окончании сесии при нераспечатанном "
                      "счете?",
                      "dlg"))
        return;
    clear_session_finished_flag(orderId);
    done(mr_ok);
}

void TFM_TARIF_WAS_END::btn_open_orderClick()
{
    hide();
    bool close_waiter = false;
    // current_interface is 3 while the sales form runs and 11 afterwards, whatever it was before.
    current_interface = 3;
    hall_sales_form(3, close_waiter, orderId, 0);
    current_interface = 11;
    done(mr_close);
}

void show_tarif_was_end(int order_id)
{
    TFM_TARIF_WAS_END form(order_id);
    form.exec();
}
