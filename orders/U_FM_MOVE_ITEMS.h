#pragma once

#include "core/touch/TouchDialog.h"
#include "orders/OrderOperationsStore.h"
#include "orders/U_SALES.h"

class QLabel;
class QStackedWidget;
class QStandardItemModel;
class TBigButton;
class TTouchGrid;

// Moves dishes from an open order (the source) to another open order of the shift (the target): the target is
// chosen first, then each move is written at once.
class TFM_MOVE_ITEMS : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_MOVE_ITEMS(int cash_order_id, QWidget *parent = nullptr);

private slots:
    void btn_next_stepClick();
    void btn_to_rightClick();

private:
    void load_orders();

    int cash_order_id;
    order_header_struct order_header_left;
    order_header_struct order_header_right;
    QList<move_order_row> targets;
    std::optional<move_order_row> source;
    int target_id = 0;
    order_table_type left_rows;
    order_table_type right_rows;

    QStackedWidget *pages;
    QWidget *pnl_first;
    QWidget *pnl_sec;
    TTouchGrid *grid_right;
    QStandardItemModel *q_right;
    QLabel *lbl_left_inf;
    QLabel *lbl_right_inf;
    TTouchGrid *DBAdvGrid1;
    TTouchGrid *DBAdvGrid2;
    QStandardItemModel *q_left_table;
    QStandardItemModel *q_right_table;
    TBigButton *btn_to_right;
    TBigButton *Panel7;
    TBigButton *btn_next_step;
};

// Opens the move of dishes from the order; the answer is always false, the caller refreshing its list regardless.
bool show_move_items_form(int order_id);
