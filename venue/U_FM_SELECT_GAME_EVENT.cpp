/*
 * Asks whether a new session starts a new order or joins an open one that is not printed, and
 * hands the answer back as one number. Each way to an answer stores it in chosen before ending the
 * dialog, and select_game_event reads that value after exec instead of the dialog result. Joining
 * needs two more steps, a list and a confirmation, and backing out of either leaves this dialog
 * open.
 */
#include "venue/U_FM_SELECT_GAME_EVENT.h"

#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_MULTIPLE_CHOOSE_DISC_ITEM.h"
#include "core/touch/WindowPresentation.h"
#include "venue/HallMapSessions.h"
#include "venue/HallMapStyle.h"

#include <QHBoxLayout>
#include <QStandardItemModel>

TFM_SELECT_GAME_EVENT::TFM_SELECT_GAME_EVENT(QWidget *parent)
    : QDialog(parent), btn_close(hall_button("btn_close", "Закрыть", this)),
      btn_new(hall_button("btn_new", "Новый счет", this)), btn_add(hall_button("btn_add", "Добавить к счету", this))
{
    setObjectName("FM_SELECT_GAME_EVENT");
    setWindowTitle("Выберите действие");
    auto *layout = new QHBoxLayout(this);
    for (TBigButton *button : {btn_close, btn_new, btn_add})
        layout->addWidget(button);
    connect(btn_close, &QPushButton::clicked, this, [this] {
        chosen = -1;
        done(mr_close);
    });
    connect(btn_new, &QPushButton::clicked, this, [this] {
        chosen = 0;
        done(mr_ok);
    });
    connect(btn_add, &QPushButton::clicked, this, &TFM_SELECT_GAME_EVENT::btn_addClick);
}

void TFM_SELECT_GAME_EVENT::btn_addClick()
{
    try {
        const QList<hall_game_order> orders = open_unprinted_orders();
        if (orders.isEmpty())
            return;
        // Model rows follow the order of orders, so cursor.row can index that list afterwards;
        // sorting one without the other would attach the session to a different order.
        QStandardItemModel model(int(orders.size()), 3);
        model.setHorizontalHeaderLabels({"id", "client_name", "barcode"});
        for (int row = 0; row < orders.size(); ++row) {
            model.setItem(row, 0, new QStandardItem(orders[row].number));
            model.setItem(row, 1, new QStandardItem(orders[row].client_name));
            model.setItem(row, 2, new QStandardItem(orders[row].barcode));
        }
        TDataSetCursor cursor{&model, 0};
        if (!choose_from_dataset(cursor, "id", "client_name", "Счет №", "Клиент", "barcode", "ШтрихКод"))
            return;
        const hall_game_order &order = orders[cursor.row];
        // The answer is order.id, while the list and this question show order.number.
        if (show_message("Вы уверены что хотите добавить стол к счету №" + order.number, "dlg")) {
            chosen = order.id;
            done(mr_yes);
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

int select_game_event()
{
    TFM_SELECT_GAME_EVENT form;
    form.exec();
    return form.answer();
}
