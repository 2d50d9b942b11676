#pragma once

#include "core/touch/TouchDialog.h"

class QLabel;
class TBigButton;

// The cash operations menu "Кассовые операции": money into and out of the till and the client deposit top-up. The
// money functions need the workplace's cash desk.
class TFM_CASH_OPTIONS : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_CASH_OPTIONS(QWidget *parent = nullptr);

private slots:
    void btn_add_moneyClick();
    void btn_take_moneyClick();
    void btn_cash_reportClick();
    void btn_add_depositClick();

private:
    TBigButton *add_button(const char *name, const QString &caption);

    QLabel *lbl_no_cash;
    TBigButton *btn_add_money;
    TBigButton *btn_take_money;
    TBigButton *btn_cash_report;
    TBigButton *btn_add_deposit;
    TBigButton *btn_close;
};

void show_cash_options();
