#pragma once

#include "core/touch/TouchDialog.h"
#include "orders/OrderOperationsStore.h"
#include "orders/U_SALES.h"

class QStandardItemModel;
class TBigButton;
class TTileList;
class TTouchGrid;

// The stop list: the point's menu by groups on the left, a click on an item putting it on the list; the list on
// the right with "Удалить" taking the chosen row off it.
class TFM_STOP_LIST : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_STOP_LIST(QWidget *parent = nullptr);

    // Rebuilds the menu buttons with the level of parent_id (0 the root).
    void construct_menu_slist(int parent_id);
    // Reads the list again.
    void show_stop_list();
    // Puts the entry's item on the list unless it is there already.
    void add_to_stop_list(int item_id, int index);

private slots:
    void menu_buttonClick(const QVariant &index);
    void btn_ok_div_orderClick();

private:
    menu_store_type menu_sql_slist(int parent_id);

    TTileList *div_menu;
    TTouchGrid *grid_right_divide;
    QStandardItemModel *q_stop_list;
    TBigButton *btn_close_stop_list;
    TBigButton *btn_ok_div_order;
    TSalesMenu menu;
    menu_store_type entries;
    QList<stop_list_row> rows;
};

// Opens the stop list, always in the polled loop, and frees it after.
void show_stop_list_form();
