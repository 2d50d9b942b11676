/*
 * Takes the payment of an order: the cashier picks a pay type and types an amount, and the window
 * closes with a result code that show_pay_form turns into fields of the order header. The form
 * itself does not write to the header; it keeps the amount, the shares and what is due after
 * earlier pre-payments for show_pay_form to read once exec returns. Keys pass through a filter on
 * the application, hot keys first and the checks of the amount field second. Deposit, card and
 * library payments each narrow the buttons that act, and with them the result codes that can
 * follow.
 */
#include "payment/U_PAY_FORM.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderSettlements.h"
#include "orders/U_ORDER_SLOTS.h"
#include "payment/ClientDeposit.h"
#include "payment/LibraryPayments.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_FM_DIVIDE_PAY.h"
#include "payment/U_FM_LOYALTY_SYSTEM.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

// Points at the form on show_pay_form's stack while it is open and is null before and after, so it
// has to be tested before use and must not be kept.
TFM_PAY_FORM *FM_PAY_FORM = nullptr;

namespace {

const QString smart_pos_entry = QStringLiteral("Smart POS Terminal");
const QString senim_entry = QStringLiteral("Senim");
constexpr int amount_length = 11;

double to_cents(double value)
{
    return std::nearbyint(value * 100) / 100;
}

// 1500 shows as 1500, 1501 as 1501.00 and 1500.5 as 1500.50.
QString due_text(double due)
{
    // The difference is the remainder of a division by 2, so odd whole sums get decimals too: 1501
    // leaves 1, 1500 leaves 0.
    if (due - 2 * std::trunc(due / 2) != 0)
        return QString::number(due, 'f', 2);
    return QString::number(due, 'g', 15);
}

// The loyalty step: a plug-in may set the discount of an order not printed yet before its payment is recorded.
void loyalty_step(order_header_struct &header, order_table_type &table)
{
    if (loyalty_plg && header.printed == 0)
        show_loyalty_system(header, table);
}

}

TFM_PAY_FORM::TFM_PAY_FORM(const order_header_struct &header, const QString &mode, bool is_bot, QWidget *parent)
    : QDialog(parent),
      isBot(is_bot),
      discount_id(header.discount_id),
      pay_mode(mode == "pay"),
      order_client_id(header.client_id),
      lbl_head(new QLabel(QStringLiteral("Оплата счета"), this)),
      lbl_prompt(new QLabel(QStringLiteral("Введите сумму от клиента"), this)),
      grp_pay_type(new QGroupBox(this)),
      list_pay_type(new QComboBox(grp_pay_type)),
      edt_result(new QLineEdit(this)),
      lbl_in_sum(new QLabel(QStringLiteral("К оплате:"), this)),
      edt_in_sum(new QLineEdit(this)),
      lbl_out_sum(new QLabel(QStringLiteral("Сдача:"), this)),
      edt_out_sum(new QLineEdit(this)),
      pnl_calc(new QWidget(this)),
      btn_pay(new TBigButton(QStringLiteral("Оплата"), this)),
      btn_pay_without_cash(new TBigButton(QStringLiteral("Без сдачи"), this)),
      btn_divide_pay_type(new TBigButton(QStringLiteral("Разн. виды опл."), this)),
      btn_pre_pay(new TBigButton(QStringLiteral("Предоплата"), this)),
      btn_cancel(new TBigButton(QStringLiteral("Выйти"), this))
{
    setObjectName("FM_PAY_FORM");
    setWindowTitle(QStringLiteral("ОПЛАТА"));
    const std::initializer_list<std::pair<QWidget *, const char *>> names = {
        {lbl_head, "lbl_head"}, {lbl_prompt, "lbl_prompt"}, {grp_pay_type, "grp_pay_type"},
        {list_pay_type, "list_pay_type"}, {edt_result, "edt_result"}, {lbl_in_sum, "lbl_in_sum"},
        {edt_in_sum, "edt_in_sum"}, {lbl_out_sum, "lbl_out_sum"}, {edt_out_sum, "edt_out_sum"},
        {pnl_calc, "pnl_calc"}, {btn_pay, "btn_pay"}, {btn_pay_without_cash, "btn_pay_without_cash"},
        {btn_divide_pay_type, "btn_divide_pay_type"}, {btn_pre_pay, "btn_pre_pay"}, {btn_cancel, "btn_cancel"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(name);
    edt_in_sum->setReadOnly(true);
    edt_out_sum->setReadOnly(true);
    edt_out_sum->setText("0");
    for (QWidget *field : {static_cast<QWidget *>(edt_in_sum), static_cast<QWidget *>(edt_out_sum)})
        field->setFocusPolicy(Qt::NoFocus);

    auto *group = new QVBoxLayout(grp_pay_type);
    group->addWidget(list_pay_type);
    auto *keys = new QGridLayout(pnl_calc);
    const QStringList captions = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ".", "0", "←"};
    for (int i = 0; i < captions.size(); ++i) {
        auto *key = new TBigButton(captions[i], pnl_calc);
        // calc_keyClick reads the key from this name, so the dot and the arrow get words while a
        // digit key ends in its digit.
        key->setObjectName(i == 9 ? QStringLiteral("btn_calc_dot")
                                  : i == 11 ? QStringLiteral("btn_calc_back") : "btn_calc_" + captions[i]);
        key->setFocusPolicy(Qt::NoFocus);
        key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        keys->addWidget(key, i / 3, i % 3);
        connect(key, &QPushButton::clicked, this, &TFM_PAY_FORM::calc_keyClick);
    }
    pnl_calc->setFixedSize(331, 340);
    auto *sums = new QGridLayout;
    sums->addWidget(lbl_in_sum, 0, 0);
    sums->addWidget(edt_in_sum, 0, 1);
    sums->addWidget(lbl_out_sum, 1, 0);
    sums->addWidget(edt_out_sum, 1, 1);
    auto *left = new QVBoxLayout;
    left->addWidget(lbl_head);
    left->addWidget(grp_pay_type);
    left->addWidget(lbl_prompt);
    left->addWidget(edt_result);
    left->addLayout(sums);
    left->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(pnl_calc);
    auto *buttons = new QHBoxLayout;
    for (TBigButton *button : {btn_pay, btn_divide_pay_type, btn_pay_without_cash, btn_pre_pay, btn_cancel}) {
        button->setMinimumHeight(70);
        buttons->addWidget(button, 1);
    }
    // The inner panel keeps its size in the middle of the window, however large the window is.
    auto *panel = new QWidget(this);
    panel->setObjectName("pnl_main");
    panel->setMaximumWidth(900);
    auto *inner = new QVBoxLayout(panel);
    inner->addLayout(top);
    inner->addLayout(buttons);
    auto *outer = new QGridLayout(this);
    outer->addWidget(panel, 1, 1);
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 1);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);

    // Starting point for both modes: payment keeps btn_pay and btn_pay_without_cash and adds
    // btn_divide_pay_type when allowdividepaytype is 1; another mode leaves btn_pre_pay and the
    // exit.
    btn_divide_pay_type->hide();
    btn_pre_pay->hide();
    if (!pay_mode) {
        btn_pay->hide();
        btn_pay_without_cash->hide();
        btn_pre_pay->show();
    } else if (allowdividepaytype == 1) {
        btn_divide_pay_type->show();
    }

    deposit_pay_type = get_cumulative_type_pay();
    // Filled before the signals are connected, so the list handlers do not run on a half-built
    // form; fill_pay_types sets the first row itself.
    fill_pay_types(m_usedeposit);
    prepaid = get_order_prepaid_sum(header);
    // With a total of 1500 and 500 prepaid, 1000 is due; prepaid sums above the total give 0 and
    // not a negative amount.
    due = std::max(header.total_sum - prepaid, 0.0);
    edt_in_sum->setText(due_text(due));

    connect(list_pay_type, &QComboBox::currentIndexChanged, this, &TFM_PAY_FORM::list_pay_typeChange);
    connect(list_pay_type, &QComboBox::activated, this, &TFM_PAY_FORM::list_pay_typeCloseUp);
    connect(edt_result, &QLineEdit::textChanged, this, &TFM_PAY_FORM::edt_resultChange);
    connect(btn_pay, &QPushButton::clicked, this, &TFM_PAY_FORM::btn_payClick);
    connect(btn_pay_without_cash, &QPushButton::clicked, this, &TFM_PAY_FORM::btn_pay_without_cashClick);
    connect(btn_divide_pay_type, &QPushButton::clicked, this, &TFM_PAY_FORM::btn_divide_pay_typeClick);
    connect(btn_pre_pay, &QPushButton::clicked, this, &TFM_PAY_FORM::btn_pre_payClick);
    connect(btn_cancel, &QPushButton::clicked, this, &TFM_PAY_FORM::btn_cancelClick);
    lbl_in_sum->installEventFilter(this);
    lbl_out_sum->installEventFilter(this);
    // Every key of the window goes to the hot keys before the focused control sees it.
    qApp->installEventFilter(this);
    register_form_window("pay_form", this);
    if (quality_visible == 0)
        apply_plain_display(this);
}

// Query rows come first, so a list index below pay_types.size() is also the row index. The plug-in
// entries follow: with three rows they stand at 3 and 4, and a single one at 3. With no rows the
// error entry stands alone and the plug-ins are left out, so a plug-in's position is at least 1.
void TFM_PAY_FORM::fill_pay_types(bool with_deposit)
{
    pay_types = payment_pay_types(with_deposit);
    if (pay_types.isEmpty()) {
        list_pay_type->addItem(QStringLiteral("ОШИБКА"));
        return;
    }
    for (const pay_type_row &row : std::as_const(pay_types))
        list_pay_type->addItem(row.name);
    if (sposterminal_plg) {
        smart_pos_position = list_pay_type->count();
        list_pay_type->addItem(smart_pos_entry);
    }
    if (senim_plg) {
        senim_position = list_pay_type->count();
        list_pay_type->addItem(senim_entry);
    }
    list_pay_type->setCurrentIndex(0);
    pay_type_row_index = 0;
}

// 0 means that no pay type was listed; show_pay_form then records nothing unless the payment was
// split.
int TFM_PAY_FORM::current_pay_type() const
{
    return pay_types.isEmpty() ? 0 : pay_types.at(pay_type_row_index).id;
}

bool TFM_PAY_FORM::smart_pos_chosen() const
{
    return smart_pos_position > 0 && list_pay_type->currentIndex() == smart_pos_position;
}

bool TFM_PAY_FORM::senim_chosen() const
{
    return senim_position > 0 && list_pay_type->currentIndex() == senim_position;
}

void TFM_PAY_FORM::list_pay_typeChange(int index)
{
    if (index >= 0 && index < pay_types.size())
        pay_type_row_index = index;
}

// Runs on a user's choice and sets the buttons up afresh, because the choice before may have
// hidden or disabled some. setCurrentIndex does not emit activated, so back_to_first_entry moves
// the entry and its row without coming here.
void TFM_PAY_FORM::list_pay_typeCloseUp(int index)
{
    if (pay_types.isEmpty())
        return;
    deposit_chosen = false;
    if (smart_pos_chosen() || senim_chosen()) {
        // btn_pay_without_cash ends in pay_exact, the one result for which show_pay_form calls the
        // library.
        btn_pay_without_cash->setEnabled(true);
        for (TBigButton *button : {btn_pay, btn_divide_pay_type, btn_pre_pay})
            button->setEnabled(false);
        set_keypad_enabled(false);
        // A library payment counts as the card: its query row is the second pay type.
        pay_type_row_index = std::min<int>(1, pay_types.size() - 1);
        return;
    }
    for (TBigButton *button : {btn_pay, btn_divide_pay_type, btn_pre_pay, btn_pay_without_cash, btn_cancel})
        button->setEnabled(true);
    set_keypad_enabled(true);
    if (pay_mode) {
        btn_pay->show();
        btn_pay_without_cash->show();
    }
    list_pay_typeChange(index);
    grp_pay_type->setEnabled(false);
    if (current_pay_type() == deposit_pay_type) {
        edt_result->clear();
        edt_out_sum->setText("0");
        deposit_chosen = true;
        check_deposit();
    }
    // The type is read again because a refused deposit has moved the list back to the first entry,
    // which may itself be the card.
    if (current_pay_type() == slip_id) {
        // A card pays the exact amount only.
        btn_pay->hide();
        set_keypad_enabled(false);
    }
    if (pnl_calc->isEnabled())
        focus_amount();
    grp_pay_type->setEnabled(true);
}

void TFM_PAY_FORM::back_to_first_entry()
{
    deposit_chosen = false;
    list_pay_type->setCurrentIndex(0);
}

// Each refusal goes back to the first entry, which also clears deposit_chosen, and then shows its
// message. When money is available the balance becomes the amount and typing is closed.
void TFM_PAY_FORM::check_deposit()
{
    try {
        if (!card_allows_deposit(discount_id, {2, 4, 6})) {
            back_to_first_entry();
            show_message(QStringLiteral("Клиент не учавствует в депозитной системе..."));
            return;
        }
        show_wait_form();
        const deposit_balance balance = request_deposit_balance(order_client_id);
        close_wait_form();
        // The popup took the keyboard; the keys belong to the dialog again.
        activateWindow();
        switch (balance.state) {
        case deposit_balance::no_internet:
            back_to_first_entry();
            show_message(QStringLiteral("Отсутсвует интернет подключение... "));
            return;
        case deposit_balance::not_a_number:
            back_to_first_entry();
            show_message("Ошибка при получении суммы депозита клиента..." + balance.answer + " " + balance.error);
            return;
        case deposit_balance::empty_answer:
            back_to_first_entry();
            show_message("У клиента нет денег на депозите... " + balance.error);
            return;
        case deposit_balance::nothing_left:
            back_to_first_entry();
            show_message("У клиента нет денег на депозите! Сумма=" + QString::number(balance.balance, 'g', 15));
            return;
        case deposit_balance::available:
            // Whole units only: "Оплата" then pays only when they cover what is due.
            edt_result->setText(QString::number(std::trunc(balance.balance), 'g', 15));
            // From here the amount is fixed: the keypad is off and refuse_key rejects typed keys.
            // With btn_pay_without_cash hidden, btn_pay compares the amount with what is due: a
            // balance of 1499.90 becomes 1499 and does not pay 1499.50.
            set_keypad_enabled(false);
            btn_pay_without_cash->hide();
            return;
        }
    } catch (const std::exception &error) {
        close_wait_form();
        back_to_first_entry();
        show_message("Ошибка при выборе депозитного вида оплат... " + error_text(error));
    }
}

void TFM_PAY_FORM::set_keypad_enabled(bool on)
{
    pnl_calc->setEnabled(on);
}

// end(false) puts the caret behind the text without selecting it, so the next digit is added and
// does not replace the amount.
void TFM_PAY_FORM::focus_amount()
{
    edt_result->setFocus();
    edt_result->end(false);
}

// The order of the tests matters: a full field of 11 characters still takes Backspace, a chosen
// deposit refuses even that, and otherwise ASCII digits pass, and one separator once the field is
// not empty. Tab, Enter and the arrows are refused too, since what is not listed falls through to
// the last return.
bool TFM_PAY_FORM::refuse_key(const QKeyEvent *event) const
{
    const bool backspace = event->key() == Qt::Key_Backspace;
    const QString text = edt_result->text();
    if (text.size() >= amount_length && !backspace)
        return true;
    if (deposit_chosen)
        return true;
    if (backspace)
        return false;
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isDigit() && typed.at(0).unicode() < 128)
        return false;
    if (typed == "," || typed == ".")
        return text.isEmpty() || text.contains('.') || text.contains(',');
    return true;
}

// With 1500.5 due, 2000 typed shows 499.5 and 1000 shows 0. Text that string_to_float rejects gets
// a message and leaves the change as it was.
void TFM_PAY_FORM::edt_resultChange()
{
    const QString text = edt_result->text();
    if (text.isEmpty()) {
        edt_out_sum->setText("0");
        return;
    }
    try {
        const double typed = string_to_float(text);
        edt_out_sum->setText(typed < due ? QStringLiteral("0") : QString::number(to_cents(typed - due), 'g', 15));
    } catch (const EConvertError &error) {
        show_message(error_text(error));
    }
}

// The new text goes in through setText, so textChanged updates the change just as typing does. The
// arrow on an empty field removes nothing.
void TFM_PAY_FORM::calc_keyClick()
{
    const QString name = sender()->objectName();
    QString text = edt_result->text();
    if (name == "btn_calc_back")
        text.chop(1);
    else
        text += name == "btn_calc_dot" ? QStringLiteral(".") : name.mid(QStringLiteral("btn_calc_").size());
    edt_result->setText(text);
    focus_amount();
}

// The slots ask this themselves, because a call that does not come from a click would ignore a
// hidden or disabled button. isHidden looks at the button's own flag, not at whether the window is
// on screen.
bool TFM_PAY_FORM::acts(const TBigButton *button) const
{
    return !button->isHidden() && button->isEnabled();
}

bool TFM_PAY_FORM::read_amount()
{
    try {
        amount = to_cents(string_to_float(edt_result->text()));
        return true;
    } catch (const EConvertError &) {
        show_message(QStringLiteral("Проверьте введенную сумму!"));
        return false;
    }
}

void TFM_PAY_FORM::btn_payClick()
{
    if (!acts(btn_pay) || !read_amount())
        return;
    // Both sides are rounded to cents before they are compared, so a due sum of
    // 0.30000000000000004 does not turn down a typed 0.3.
    due = to_cents(due);
    if (due > amount)
        return void(show_message(QStringLiteral("Сумма от клиента меньше итоговой суммы!")));
    done(pay_typed);
}

void TFM_PAY_FORM::btn_pay_without_cashClick()
{
    if (acts(btn_pay_without_cash))
        done(pay_exact);
}

void TFM_PAY_FORM::btn_divide_pay_typeClick()
{
    if (!acts(btn_divide_pay_type))
        return;
    if (which_fr_use == 1)
        return void(show_message(QStringLiteral("Нельзя оплачивать несколькими видами оплаты на ФР ПОРТ 300")));
    // Cleared on each opening, so shares left by a cancelled split do not stay in the next one.
    divide_total = 0;
    pt.clear();
    if (show_divide_pay(divide_total, pt, due))
        done(pay_split);
}

void TFM_PAY_FORM::btn_pre_payClick()
{
    if (!acts(btn_pre_pay))
        return;
    pt.clear();
    if (!read_amount())
        return;
    // A pre-payment has to stay below what is due: of 1000 due, 999.99 passes and 1000 is turned
    // down. With nothing due the limit does not apply.
    if (due > 0 && amount >= due)
        return void(show_message(QStringLiteral("Введенной суммой можно оплатить счет!")));
    pt.append({current_pay_type(), amount, 0});
    done(pay_pre);
}

void TFM_PAY_FORM::btn_cancelClick()
{
    if (acts(btn_cancel))
        done(pay_cancelled);
}

// Esc and closing the window arrive here; without the override they would end the dialog with
// QDialog's own code instead of pay_cancelled.
void TFM_PAY_FORM::reject()
{
    done(pay_cancelled);
}

void TFM_PAY_FORM::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    focus_amount();
}

bool TFM_PAY_FORM::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == lbl_in_sum || watched == lbl_out_sum) && event->type() == QEvent::MouseButtonRelease) {
        focus_amount();
        return true;
    }
    QKeyEvent *key = window_key_press(this, watched, event);
    if (!key)
        return QDialog::eventFilter(watched, event);
    // Hot keys are looked up before the amount field is asked, so a bound key works even where
    // refuse_key would stop it. A code of 0 is not looked up.
    const int code = windows_key_code(key);
    if (code != 0 && !run_key_binding("pay_form", code).isEmpty())
        return true;
    if (watched == edt_result && refuse_key(key))
        return true;
    return QDialog::eventFilter(watched, event);
}

double get_order_prepaid_sum(const order_header_struct &header)
{
    return order_prepaid_sum(header.id);
}

bool show_pay_form(order_header_struct &header, order_table_type &table, const QString &mode, bool is_bot)
{
    // The flag, the sum and the shares are cleared first, so nothing of an earlier payment
    // survives when this one is cancelled.
    non_fiscal_payment = 0;
    header.sum_from_client = 0;
    header.payTypes.clear();
    TFM_PAY_FORM form(header, mode, is_bot);
    apply_window_mode(&form);
    FM_PAY_FORM = &form;
    // For a bot the form is built but not run: the first pay type and the exact sum are taken.
    const int result = is_bot ? TFM_PAY_FORM::pay_exact : form.exec();
    FM_PAY_FORM = nullptr;

    // A payment through a library counts as the card.
    const bool library_chosen = form.smart_pos_chosen() || form.senim_chosen();
    const int pay_type = library_chosen ? slip_id : form.current_pay_type();
    // Without a listed pay type nothing can be recorded.
    bool answer = form.current_pay_type() != 0 || result == TFM_PAY_FORM::pay_split;
    switch (result) {
    case TFM_PAY_FORM::pay_exact:
        if (answer)
            loyalty_step(header, table);
        // The library payments: only the library's confirmation records the payment.
        if (answer && form.smart_pos_chosen())
            answer = pay_through_smart_pos(header);
        else if (answer && form.senim_chosen())
            answer = pay_through_senim(header);
        if (answer) {
            header.payment_id = pay_type;
            header.sum_from_client = header.total_sum;
        }
        break;
    case TFM_PAY_FORM::pay_typed:
        if (answer) {
            header.payment_id = pay_type;
            // The loyalty step goes first because it may change the discount, and a deposit's sum
            // is read from the header afterwards. For typed money, a total of 1500 with 500
            // prepaid and 1200 typed makes 1700, which is 200 over the total.
            loyalty_step(header, table);
            // A deposit gives no change: the balance shown only proves it covers the amount due.
            header.sum_from_client =
                form.deposit_paying() ? header.total_sum : form.typed_amount() + form.prepaid_sum();
        }
        break;
    case TFM_PAY_FORM::pay_split:
        // A payment_id of 0 goes with a filled payTypes: the payment is then described by its
        // shares.
        header.payment_id = 0;
        header.payTypes = form.pt;
        header.sum_from_client = form.split_total() + form.prepaid_sum();
        break;
    case TFM_PAY_FORM::pay_pre:
        if (answer) {
            header.payment_id = 0;
            header.payTypes = form.pt;
            header.sum_from_client = form.typed_amount();
            loyalty_step(header, table);
        }
        break;
    default:
        answer = false;
    }
    // Beside an earlier pre-payment the rest is one more share, so that the shares add up to the total.
    const bool pays_rest = result == TFM_PAY_FORM::pay_exact || result == TFM_PAY_FORM::pay_typed;
    // With 500 of 1500 prepaid, this payment becomes a share of 1000 under its own pay type;
    // without an earlier pre-payment the payment_id set above stands.
    if (answer && pays_rest && form.prepaid_sum() > 0) {
        header.payment_id = 0;
        header.payTypes = {{pay_type, form.amount_due(), 0}};
    }
    // pay_type is just the entry chosen in the list and says nothing about the shares of a split,
    // so a split leaves the flag at 0.
    if (pay_type != cash_id && pay_type != slip_id && result != TFM_PAY_FORM::pay_split && use_FR == 1)
        non_fiscal_payment = 1;
    return answer;
}

void register_pay_form_slots()
{
    // Callers that go through show_pay_form_slot reach this form only after this assignment has
    // run.
    show_pay_form_slot = show_pay_form;
}
