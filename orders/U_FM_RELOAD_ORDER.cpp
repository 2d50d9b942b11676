/*
 * Asks for a day and an order number and hands both to reload_closed_orders, which does the actual
 * work. Each press of btn_reload with a number ends in one message: reloaded, not found or the
 * error text. No outcome closes the dialog, so several orders can be handled in turn. The core
 * opens it through show_reload_order_form_slot, which register_reload_order_slot has to fill
 * first.
 */
#include "orders/U_FM_RELOAD_ORDER.h"

#include "core/base/kumbrexLogs.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "orders/OrderOperationsStore.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFM_RELOAD_ORDER::TFM_RELOAD_ORDER(QWidget *parent)
    : TTouchDialog(parent),
      dt_order(new QDateEdit(QDate::currentDate(), this)),
      edt_num(new QLineEdit(this)),
      Image1(new TBigButton(QStringLiteral("…"), this)),
      btn_cancel(new TBigButton(QStringLiteral("Отмена"), this)),
      btn_reload(new TBigButton(QStringLiteral("Перезагрузить счет"), this))
{
    setObjectName("FM_RELOAD_ORDER");
    setWindowTitle(QStringLiteral("Перезагрузка счета"));
    dt_order->setObjectName("dt_order");
    dt_order->setCalendarPopup(true);
    dt_order->setDisplayFormat("dd.MM.yyyy");
    edt_num->setObjectName("edt_num");
    Image1->setObjectName("Image1");
    btn_cancel->setObjectName("btn_cancel");
    btn_reload->setObjectName("btn_reload");

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Выберите дату когда был закрыт счет:"), this), 0, 0, 1, 2);
    fields->addWidget(dt_order, 1, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Введите номер счета:"), this), 2, 0, 1, 2);
    fields->addWidget(edt_num, 3, 0);
    fields->addWidget(Image1, 3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(windowTitle(), this));
    layout->addLayout(fields);
    layout->addLayout(half_button_bar(btn_cancel, btn_reload));

    connect(Image1, &QPushButton::clicked, this, &TFM_RELOAD_ORDER::Image1Click);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_reload, &QPushButton::clicked, this, &TFM_RELOAD_ORDER::btn_reloadClick);
}

void TFM_RELOAD_ORDER::Image1Click()
{
    // The keypad starts from the number already in the box, so it can be corrected instead of
    // typed again.
    edt_num->setText(key_board_input(edt_num->text(), false, QStringLiteral("Введите номер счета"), false).text);
}

void TFM_RELOAD_ORDER::btn_reloadClick()
{
    // An empty number never reaches the store, so orders cannot be picked by the day alone.
    if (edt_num->text().isEmpty())
        return;
    try {
        // Zero means that no order matched; any other answer is reported as success.
        if (reload_closed_orders(dt_order->date(), edt_num->text()) == 0)
            show_message(QStringLiteral("Счет не найден!"));
        else
            show_message(QStringLiteral("Счет был успешно перезагружен!"));
    } catch (const std::exception &error) {
        // The date and the number stay in place for another try.
        show_message(error_text(error));
    }
}

bool show_reload_order_form()
{
    TFM_RELOAD_ORDER form;
    form.exec();
    return false;
}

void register_reload_order_slot()
{
    show_reload_order_form_slot = show_reload_order_form;
}
