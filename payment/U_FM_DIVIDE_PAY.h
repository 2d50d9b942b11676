#pragma once

#include "orders/U_SALES.h"
#include "payment/PayTypeQueries.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QModelIndex;
class QStandardItemModel;
class TBigButton;
class TTouchGrid;

// "Смешанная оплата счета": the order's amount due shared out over the point's cash and card and, where the client's
// card allows it, the deposit. A split never gives change: what would exceed the total is cut back at once.
// Amounts are compared and shown in cents, so that shares typed in cents add up exactly.
class TFM_DIVIDE_PAY : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_DIVIDE_PAY(double total, QWidget *parent = nullptr);

    // One share per offered pay type, in the list's order.
    arr_pay_type split_pay_types;

    // The share of that pay type (the last of several), -1 when none is.
    int pay_type_index(int pay_type_id) const;
    // The sum of the shares.
    double pay_types_total() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void grid_pay_typeClick(const QModelIndex &index);
    void btn_add_sumClick();
    void btn_clear_sumClick();
    void btn_payClick();
    void btn_cancelClick();

private:
    // The deposit pay type's balance check; a refusal shows why and goes back to the first row.
    void check_deposit();
    void back_to_first_row();
    int current_pay_type() const;
    void show_current_sum();
    void show_amounts();
    // The excess over the total, 0 when there is none, kept on the share.
    void keep_excess(int share);

    double total = 0;
    double still_due = 0;
    QVector<pay_type_row> rows;

    QStandardItemModel *model;
    TTouchGrid *grid_pay_type;
    QLineEdit *edt_sum;
    QLabel *lbl_total;
    QLabel *lbl_from_client;
    QLabel *label_mod;
    QLabel *lbl_change;
    QLabel *lbl_cur_sum;
    QLabel *LabelD;
    QLabel *LabelW;
    TBigButton *btn_add_sum;
    TBigButton *btn_clear_sum;
    TBigButton *btn_cancel;
    TBigButton *btn_pay;
};

// Opens the split of the total: true when the shares cover it; then split_total is their sum and pt holds every
// offered pay type with its share (0 included).
bool show_divide_pay(double &split_total, arr_pay_type &pt, double total);
