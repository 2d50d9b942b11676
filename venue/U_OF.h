#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QTableWidget;
class QTimer;
class TBigButton;

// The waiter's order list: the signed-in employee's open orders of the shift, to start a new one or open one.
class TFM_OF : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_OF(QWidget *parent = nullptr);

    // Refills the list from the database; an error is shown in a message.
    void fill_orders();
    // Sizes the columns from the grid's width.
    void layout_columns();

public slots:
    void btn_new_order_ofClick();
    void btn_show_order_ofClick();
    void btn_close_ofClick();
    void chk_full_mode_ofClick();
    void tmr_time_ofTimer();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opens the order screen; the list closes when the order screen asks the waiter's screens to close.
    void open_order(int mode, int order_id);

    QTableWidget *grid_of;
    QLabel *lbl_emp_of_inf;
    QLabel *lbl_time_of;
    QCheckBox *chk_full_mode_of;
    TBigButton *btn_new_order_of;
    TBigButton *btn_show_order_of;
    TBigButton *btn_close_of;
    QTimer *tmr_time_of;
};

// The kept window, nullptr before its first use.
extern TFM_OF *FM_OF;

// Shows the list (created on first use, hidden afterwards); true when it closed with OK.
bool show_of_form();
