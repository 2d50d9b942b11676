#pragma once

#include "core/touch/TouchDialog.h"

class TBigButton;

// The operations on one order of the cashier screen (unlock, refund, split, change of employee, move of dishes)
// and a few point functions, each behind its right or point password.
class TFM_MORE_OPTIONS : public TTouchDialog
{
    Q_OBJECT
public:
    TFM_MORE_OPTIONS(int order_id, bool allow_return, QWidget *parent = nullptr);

private slots:
    void btn_unlock_orderClick();
    void btn_returnClick();
    void btn_div_orderClick();
    void btn_change_employeeClick();
    void btn_stop_listClick();
    void btn_move_itemsClick();
    void btn_object_designClick();

private:
    TBigButton *add_button(const char *name, const QString &caption);

    int order_id;
    TBigButton *btn_unlock_order;
    TBigButton *btn_return;
    TBigButton *btn_div_order;
    TBigButton *btn_change_employee;
    TBigButton *btn_stop_list;
    TBigButton *btn_move_items;
    TBigButton *btn_object_design;
    TBigButton *btn_print_sticker;
    TBigButton *btn_close;
};

// Opens the operations menu for the order; allow_return shows the refund (the cashier's full mode).
void show_more_options(int order_id, bool allow_return);
