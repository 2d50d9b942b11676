/*
 * Spreads one bill over several payment types. The grid rows and split_pay_types are filled
 * together, so each row has a share, and still_due follows the total less those shares. Clicking a
 * row prepares the entry field, with a balance request first for the deposit type; adding puts the
 * entry into the row's share and trims whatever goes beyond the total. The dialog succeeds only
 * when the shares cover the bill, and show_divide_pay hands them to the caller only then.
 */
#include "payment/U_FM_DIVIDE_PAY.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchDialog.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderSettlements.h"
#include "payment/ClientDeposit.h"
#include "payment/U_PAY_FORM.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Whole cents make comparisons independent of binary fractions: 0.7 + 0.1 is slightly under 0.8 as
// a double, yet both become 80.
qint64 in_cents(double amount)
{
    return std::llround(amount * 100);
}

QString amount_text(double amount)
{
    // The general format drops trailing zeros, so 12.50 is shown as 12.5 and 100.00 as 100.
    return QString::number(round_to_cents(amount), 'g', 15);
}

// The card and client of the order the open payment dialog takes.
int order_discount_id()
{
    // With no payment dialog open the id is 0; order_client_id follows the same rule.
    return FM_PAY_FORM ? FM_PAY_FORM->discount_id : 0;
}

int order_client_id()
{
    return FM_PAY_FORM ? FM_PAY_FORM->client_id() : 0;
}

const QVector<int> fast_food_interfaces = {2, 4};

}

TFM_DIVIDE_PAY::TFM_DIVIDE_PAY(double total, QWidget *parent)
    : QDialog(parent),
      total(total),
      still_due(total),
      model(new QStandardItemModel(this)),
      grid_pay_type(new TTouchGrid(this)),
      edt_sum(new QLineEdit(this)),
      lbl_total(new QLabel(this)),
      lbl_from_client(new QLabel(this)),
      label_mod(new QLabel(this)),
      lbl_change(new QLabel(this)),
      lbl_cur_sum(new QLabel(this)),
      LabelD(new QLabel(this)),
      LabelW(new QLabel(QStringLiteral("* При смешанной оплате итоговая сумма должна быть без сдачи! Внесенная сумма "
                                       "была скорректирована."),
                        this)),
      btn_add_sum(new TBigButton(QStringLiteral("Внести"), this)),
      btn_clear_sum(new TBigButton(QStringLiteral("Обнулить тип оплаты"), this)),
      btn_cancel(new TBigButton(QStringLiteral("Отменить"), this)),
      btn_pay(new TBigButton(QStringLiteral("Оплата"), this))
{
    setObjectName("FM_DIVIDE_PAY");
    setWindowTitle(QStringLiteral("Смешанная оплата счета"));
    const std::initializer_list<std::pair<QWidget *, const char *>> names = {
        {grid_pay_type, "grid_pay_type"}, {edt_sum, "edt_sum"}, {lbl_total, "lbl_total"},
        {lbl_from_client, "lbl_from_client"}, {label_mod, "label_mod"}, {lbl_change, "lbl_change"},
        {lbl_cur_sum, "lbl_cur_sum"}, {LabelD, "LabelD"}, {LabelW, "LabelW"}, {btn_add_sum, "btn_add_sum"},
        {btn_clear_sum, "btn_clear_sum"}, {btn_cancel, "btn_cancel"}, {btn_pay, "btn_pay"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(name);
    edt_sum->setReadOnly(true);
    edt_sum->setAlignment(Qt::AlignCenter);
    // The field is read-only, so the filter opens the keypad on a click instead of letting text be
    // typed.
    edt_sum->installEventFilter(this);
    LabelW->setWordWrap(true);
    LabelW->hide();
    lbl_change->hide();
    LabelD->setWordWrap(true);

    auto *sums = new QVBoxLayout;
    for (QWidget *widget : {static_cast<QWidget *>(lbl_total), static_cast<QWidget *>(lbl_from_client),
                            static_cast<QWidget *>(label_mod), static_cast<QWidget *>(lbl_change),
                            static_cast<QWidget *>(lbl_cur_sum), static_cast<QWidget *>(edt_sum),
                            static_cast<QWidget *>(btn_add_sum), static_cast<QWidget *>(btn_clear_sum),
                            static_cast<QWidget *>(LabelD), static_cast<QWidget *>(LabelW)})
        sums->addWidget(widget);
    sums->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(grid_pay_type, 1);
    top->addLayout(sums, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    for (TBigButton *button : {btn_add_sum, btn_clear_sum, btn_cancel, btn_pay})
        button->setMinimumHeight(60);
    layout->addLayout(half_button_bar(btn_cancel, btn_pay));
    resize(800, 560);
    if (quality_visible == 0)
        apply_plain_display(this);

    // The deposit permission of the card is passed in when the types are chosen, and check_deposit
    // tests it again on selection.
    rows = split_pay_types_of_point(card_allows_deposit(order_discount_id(), fast_food_interfaces));
    model->setHorizontalHeaderLabels({QStringLiteral("Тип оплаты")});
    // One pass fills the grid model and the shares, giving every row a share that starts at zero.
    // Adding a row elsewhere without its share would leave its buttons without effect.
    for (const pay_type_row &row : std::as_const(rows)) {
        model->appendRow(new QStandardItem(row.name));
        split_pay_types.append({row.id, 0, 0});
    }
    grid_pay_type->setModel(model);
    lbl_total->setText("Всего: " + amount_text(total));
    // Comes after the shares are filled, since the labels are computed from them: at first the
    // whole total is due and nothing has been received.
    show_amounts();
    show_current_sum();

    connect(grid_pay_type, &QAbstractItemView::clicked, this, &TFM_DIVIDE_PAY::grid_pay_typeClick);
    connect(btn_add_sum, &QPushButton::clicked, this, &TFM_DIVIDE_PAY::btn_add_sumClick);
    connect(btn_clear_sum, &QPushButton::clicked, this, &TFM_DIVIDE_PAY::btn_clear_sumClick);
    connect(btn_pay, &QPushButton::clicked, this, &TFM_DIVIDE_PAY::btn_payClick);
    connect(btn_cancel, &QPushButton::clicked, this, &TFM_DIVIDE_PAY::btn_cancelClick);
}

int TFM_DIVIDE_PAY::pay_type_index(int pay_type_id) const
{
    // Searches from the end, so if an id occurred twice the later share would be used. The answer
    // is -1 for an unknown id, and callers must check for it before indexing.
    for (int i = split_pay_types.size() - 1; i >= 0; --i)
        if (split_pay_types.at(i).id_pay == pay_type_id)
            return i;
    return -1;
}

double TFM_DIVIDE_PAY::pay_types_total() const
{
    // The sum is left unrounded; the amounts shown and compared are rounded where they are used.
    double sum = 0;
    for (const pay_type_sum &share : split_pay_types)
        sum += share.sum_pay;
    return sum;
}

int TFM_DIVIDE_PAY::current_pay_type() const
{
    const int row = grid_pay_type->currentRow();
    // 0 stands for no selected row; the upper bound guards against a grid row that has no entry in
    // rows.
    return row >= 0 && row < rows.size() ? rows.at(row).id : 0;
}

void TFM_DIVIDE_PAY::show_current_sum()
{
    const int row = grid_pay_type->currentRow();
    const int share = pay_type_index(current_pay_type());
    if (row < 0 || share < 0)
        return lbl_cur_sum->clear();
    lbl_cur_sum->setText(rows.at(row).name + ": " + amount_text(split_pay_types.at(share).sum_pay));
}

void TFM_DIVIDE_PAY::show_amounts()
{
    label_mod->setText("Осталось: " + amount_text(still_due));
    lbl_from_client->setText("От клиента: " + amount_text(pay_types_total()));
}

void TFM_DIVIDE_PAY::keep_excess(int share)
{
    // The stored excess is zero or negative. A total of 100 against shares of 130 would give -30,
    // shown as 30, while 100 against 60 gives 40 and is cut to 0. Once btn_add_sumClick has
    // trimmed the share, the result is 0.
    double excess = round_to_cents(total - pay_types_total());
    if (excess > 0)
        excess = 0;
    split_pay_types[share].cash_pay = excess;
    lbl_change->setText("Сдача: " + amount_text(std::fabs(excess)));
}

void TFM_DIVIDE_PAY::back_to_first_row()
{
    // Selecting a row from code does not emit clicked, so this does not run grid_pay_typeClick
    // again.
    grid_pay_type->selectRow(0);
}

void TFM_DIVIDE_PAY::grid_pay_typeClick(const QModelIndex &)
{
    edt_sum->clear();
    // An earlier deposit selection may have disabled the field, so it is enabled again before the
    // new type is examined.
    edt_sum->setEnabled(true);
    LabelD->clear();
    if (current_pay_type() == get_cumulative_type_pay())
        check_deposit();
    // Runs after the deposit check because that may have moved the selection back to the first
    // row.
    show_current_sum();
}

void TFM_DIVIDE_PAY::check_deposit()
{
    try {
        // A card without deposit rights is turned away before any balance is requested.
        if (!card_allows_deposit(order_discount_id(), fast_food_interfaces)) {
            back_to_first_row();
            return LabelD->setText(QStringLiteral("Клиент не учавствует в депозитной системе..."));
        }
        const deposit_balance balance = request_deposit_balance(order_client_id());
        // Closed ahead of the switch because each case returns on its own.
        close_wait_form();
        switch (balance.state) {
        case deposit_balance::no_internet:
            back_to_first_row();
            return LabelD->setText(QStringLiteral("Отсутсвует интернет подключение... "));
        case deposit_balance::not_a_number:
            back_to_first_row();
            return LabelD->setText(QStringLiteral("Ошибка при получении суммы депозита клиента..."));
        case deposit_balance::empty_answer:
            back_to_first_row();
            return LabelD->setText(QStringLiteral("У клиента нет денег на депозите... "));
        case deposit_balance::nothing_left:
            back_to_first_row();
            LabelD->setText(QStringLiteral("У клиента нет денег на депозите!"));
            return LabelD->show();
        // The fraction is cut off, so a balance of 350.75 offers 350. Disabling the field keeps
        // eventFilter from opening the keypad, so the offered amount cannot be retyped.
        case deposit_balance::available:
            // The whole balance goes in with "Внести" and is cut back to what is still due.
            edt_sum->setText(QString::number(std::trunc(balance.balance), 'g', 15));
            edt_sum->setEnabled(false);
            return;
        }
    } catch (const std::exception &error) {
        report_error(error);
        back_to_first_row();
        LabelD->setText(QStringLiteral("Ошибка при выборе депозитного вида оплаты... "));
    }
}

void TFM_DIVIDE_PAY::btn_add_sumClick()
{
    const int share = pay_type_index(current_pay_type());
    if (share < 0)
        return;
    double added = 0;
    try {
        // Text that does not convert leaves the shares, the labels and the entry as they were,
        // with no message.
        added = string_to_float(edt_sum->text());
    } catch (const EConvertError &) {
        return;
    }
    // Entries accumulate: 200 and then 300 for the same type make a share of 500.
    split_pay_types[share].sum_pay = round_to_cents(split_pay_types[share].sum_pay + added);
    edt_sum->clear();
    still_due = round_to_cents(total - pay_types_total());
    LabelW->hide();
    // Trims the share just increased, never the others. With a total of 1000 and 600 already in
    // cash, adding 500 by card leaves -100 due; the card share drops to 400, nothing remains due
    // and the notice about the correction appears.
    if (in_cents(still_due) < 0) {
        split_pay_types[share].sum_pay = round_to_cents(split_pay_types[share].sum_pay + still_due);
        still_due = 0;
        LabelW->show();
    }
    keep_excess(share);
    show_amounts();
    show_current_sum();
}

void TFM_DIVIDE_PAY::btn_clear_sumClick()
{
    const int share = pay_type_index(current_pay_type());
    if (share < 0)
        return;
    // The share goes back to the amount due before it is zeroed; in the other order its value
    // would be lost. With 400 due and a share of 600, 1000 is due again.
    still_due = round_to_cents(still_due + split_pay_types[share].sum_pay);
    split_pay_types[share].sum_pay = 0;
    split_pay_types[share].cash_pay = 0;
    keep_excess(share);
    show_amounts();
    show_current_sum();
}

void TFM_DIVIDE_PAY::btn_payClick()
{
    // Short of the total the split closes as cancelled.
    done(in_cents(pay_types_total()) >= in_cents(total) ? mr_ok : mr_cancel);
}

void TFM_DIVIDE_PAY::btn_cancelClick()
{
    done(mr_cancel);
}

bool TFM_DIVIDE_PAY::eventFilter(QObject *watched, QEvent *event)
{
    // The enabled test matters for deposits, where the amount is preset. A handled release is
    // consumed, while anything else goes on to QDialog.
    if (watched == edt_sum && event->type() == QEvent::MouseButtonRelease && edt_sum->isEnabled()) {
        edt_sum->setText(key_board_input(edt_sum->text(), false, QStringLiteral("Введите сумму"), true).text);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool show_divide_pay(double &split_total, arr_pay_type &pt, double total)
{
    TFM_DIVIDE_PAY form(total);
    apply_window_mode(&form);
    // Reset before the dialog runs, so a cancelled split leaves 0 here while pt keeps what the
    // caller had in it.
    split_total = 0;
    if (form.exec() != mr_ok)
        return false;
    // Sum and shares are copied out while the form still exists; it is destroyed on return.
    split_total = form.pay_types_total();
    pt = form.split_pay_types;
    return true;
}
