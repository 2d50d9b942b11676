#pragma once

#include "payment/CashOrders.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QStandardItemModel;
class QTimer;
class TBigButton;
class TTouchGrid;

// The cashier screen: the orders of the current shift, paid, pre-paid and opened from here, the shift opened and
// closed, the till money and the order operations. The cashier (full mode) and the hall administrator (reduced
// mode) use it; one instance lives for the whole run and each opening shows it again.
class TFM_CASH : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_CASH(QWidget *parentWidget = nullptr);

    bool cash_full_mode = true;

    // Shows the screen until it closes: true only for modal result 1.
    bool show_cash_form(bool full_mode);
    // Lays the screen out for its mode, the settings and the shift's state, with the unpaid orders listed.
    bool init_cash_interface();
    // Lists the orders of the filter (cash_filter), keeping the current row.
    bool show_orders(int filter_type);
    bool enable_disable_buttons();

    // The row the list shows highlighted, nullptr when none.
    const cash_order_row *current_order() const;
    int active_filter() const { return filter; }

public slots:
    // The published handlers, also reached by the hot keys of "cash_form".
    void btn_exitClick();
    void btn_pay_orderClick();
    void btn_open_changeClick();
    void btn_close_changeClick();
    void btn_show_orderClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void filter_btn_click();
    void btn_pre_payClick();
    void btn_optionsClick();
    void btn_cashClick();
    void btn_change_noteClick();
    void btn_chatClick();
    void btn_journalClick();
    void btn_total_reportClick();
    void btn_other_reportsClick();
    void btn_x_reportClick();
    void btn_z_reportClick();
    void btn_upClick();
    void btn_downClick();
    void tmr_time_cashTimer();
    void tmr_update_ordersTimer();

private:
    TBigButton *add_button(const char *name, const QString &caption, void (TFM_CASH::*handler)());
    // A hot key or click acts only while its button can be pressed.
    bool acts(const TBigButton *button) const;
    void fill_grid();
    void set_column_widths();
    void select_row(int row);
    // The screen closes with 8 and a synchronisation starts, unless one runs.
    void close_for_sync();
    // Whether the shift is open and has no unpaid orders; why not is shown.
    bool shift_may_close();
    // The till's shift closes only after the register's: with_z, a Z report not answering "ok" is shown and keeps
    // the shift open.
    void close_change_after_z(bool with_z, const std::function<QString()> &z_report);

    int filter = cash_filter_unpaid;
    bool laying_out = false;
    bool total_report_running = false;   // a second press meanwhile does nothing
    QList<cash_order_row> orders;

    QStandardItemModel *model;
    TTouchGrid *grid_cash_order;
    QLabel *lbl_emp;
    QLabel *lbl_date_time;
    QLabel *lbl_time_cash;
    TBigButton *btn_paid_orders;
    TBigButton *btn_unpaid_orders;
    TBigButton *btn_all_orders;
    TBigButton *btn_options;
    TBigButton *btn_cash;
    TBigButton *btn_pay_order;
    TBigButton *btn_pre_pay;
    TBigButton *btn_show_order;
    TBigButton *btn_open_change;
    TBigButton *btn_close_change;
    TBigButton *btn_x_report;
    TBigButton *btn_z_report;
    TBigButton *btn_total_report;
    TBigButton *btn_other_reports;
    TBigButton *btn_journal;
    TBigButton *btn_change_note;
    TBigButton *btn_chat;
    TBigButton *btn_up;
    TBigButton *btn_down;
    TBigButton *btn_exit;
    QTimer *tmr_time_cash;
    QTimer *tmr_update_orders;
};

extern TFM_CASH *FM_CASH;

// Fills the main window's slot of the cashier screen and the order store's slot of its layout; called once after
// the long-lived modules exist.
void register_cash_slots();
