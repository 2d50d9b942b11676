#pragma once

#include "orders/U_SALES.h"
#include "payment/PayTypeQueries.h"

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;
class TBigButton;

// The payment dialog "ОПЛАТА": the cashier picks the pay type and types what the client gives, pays it exactly, splits
// it over several pay types, takes a pre-payment or pays from the client's deposit. It writes nothing to the
// database: show_pay_form hands its decision back in the order's header.
class TFM_PAY_FORM : public QDialog
{
    Q_OBJECT
public:
    // Modal results of the dialog, compared by show_pay_form.
    enum pay_result { pay_typed = 1, pay_cancelled = 2, pay_split = 4, pay_exact = 6, pay_pre = 12 };

    // mode "pay" offers the payment; any other mode the pre-payment only.
    TFM_PAY_FORM(const order_header_struct &header, const QString &mode, bool is_bot, QWidget *parent = nullptr);

    bool isBot = false;
    int discount_id = 0;      // the order's discount card
    arr_pay_type pt;          // the shares of a split payment or a pre-payment

    int client_id() const { return order_client_id; }
    // What the order still owes: its total less what it paid before, never below 0.
    double amount_due() const { return due; }
    double prepaid_sum() const { return prepaid; }
    // The pay type of the chosen list entry; 0 when the point lists none.
    int current_pay_type() const;
    // The amount typed, rounded to cents (0 until "Оплата" or "Предоплата" read it).
    double typed_amount() const { return amount; }
    // The deposit entry is chosen: its amount field shows the balance, not money handed over.
    bool deposit_paying() const { return deposit_chosen; }
    double split_total() const { return divide_total; }
    // The chosen entry is the card-terminal library's.
    bool smart_pos_chosen() const;
    bool senim_chosen() const;

public slots:
    // The published handlers, also reached by the hot keys of "pay_form".
    void btn_payClick();
    void btn_pay_without_cashClick();
    void btn_divide_pay_typeClick();
    void btn_pre_payClick();
    void btn_cancelClick();
    // Closing the window is "Выйти".
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void list_pay_typeChange(int index);
    void list_pay_typeCloseUp(int index);
    void edt_resultChange();
    void calc_keyClick();

private:
    void fill_pay_types(bool with_deposit);
    // The deposit balance check of the deposit pay type; on any refusal the first entry is chosen again.
    void check_deposit();
    void back_to_first_entry();
    bool acts(const TBigButton *button) const;
    // Refuses what the amount field must not take; true when the key is swallowed.
    bool refuse_key(const QKeyEvent *event) const;
    void focus_amount();
    void set_keypad_enabled(bool on);
    // The typed amount rounded to cents; false with "Проверьте введенную сумму!" shown when it is no number.
    bool read_amount();

    bool pay_mode = true;
    int order_client_id = 0;
    double due = 0;
    double prepaid = 0;
    int deposit_pay_type = -1;
    double amount = 0;
    double divide_total = 0;
    bool deposit_chosen = false;
    int smart_pos_position = 0;    // list positions of the library entries, 0 when not listed
    int senim_position = 0;
    QVector<pay_type_row> pay_types;
    int pay_type_row_index = 0;    // the current pay type of pay_types

    QLabel *lbl_head;
    QLabel *lbl_prompt;
    QGroupBox *grp_pay_type;
    QComboBox *list_pay_type;
    QLineEdit *edt_result;
    QLabel *lbl_in_sum;
    QLineEdit *edt_in_sum;
    QLabel *lbl_out_sum;
    QLineEdit *edt_out_sum;
    QWidget *pnl_calc;
    TBigButton *btn_pay;
    TBigButton *btn_pay_without_cash;
    TBigButton *btn_divide_pay_type;
    TBigButton *btn_pre_pay;
    TBigButton *btn_cancel;
};

// The open payment dialog while show_pay_form runs, otherwise nullptr.
extern TFM_PAY_FORM *FM_PAY_FORM;

// Takes the payment of the order: true when the header (payment_id, sum_from_client, payTypes) now describes a
// payment to record. mode "pay" or "prePay"; in bot mode nothing is shown and the first pay type pays exactly.
bool show_pay_form(order_header_struct &header, order_table_type &table, const QString &mode, bool is_bot);

// What the order paid before (its first t_order_price_type share), 0 for none; raises on a database error.
double get_order_prepaid_sum(const order_header_struct &header);

// Fills the order store's slot of the payment dialog; called once after the long-lived modules exist.
void register_pay_form_slots();
