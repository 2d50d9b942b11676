#pragma once

#include "core/touch/TouchDialog.h"
#include "orders/U_SALES.h"

class QLabel;
class QLineEdit;
class QModelIndex;
class QStandardItemModel;
class TBigButton;
class TTouchGrid;

// Splits an open, unprinted order: quantities move from the order (left) to a new order (right), which may get a
// table of its own; "Принять" writes both in one transaction.
class TFM_DIV_ORDER : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_DIV_ORDER(int order_id, QWidget *parent = nullptr);

    // False when the order could not be loaded; the dialog is then not shown.
    bool loaded() const { return header_loaded; }

private slots:
    void grid_left_divideClick(const QModelIndex &index);
    void AdvSmoothButton2Click();
    void btn_table_div_orderClick();
    void Panel8Click();
    void Panel9Click();

private:
    void show_sides();

    order_header_struct left_header;
    order_table_type left_lines;
    order_header_struct right_header;
    order_table_type right_lines;
    bool header_loaded = false;

    TTouchGrid *grid_left_divide;
    TTouchGrid *grid_right_divide;
    QStandardItemModel *left_model;
    QStandardItemModel *right_model;
    QLabel *label_div_num;
    QLabel *label_div_service;
    QLabel *label_div_discount;
    QLabel *label_div_table;
    QLabel *label_div_total;
    QLabel *label_div_service_right;
    QLabel *label_div_discount_right;
    QLabel *label_div_total_right;
    QLineEdit *edt_table_div_order;
    TBigButton *btn_table_div_order;
    TBigButton *AdvSmoothButton2;
    TBigButton *Panel8;
    TBigButton *Panel9;
};

// Opens the split of the order: true when the split was committed.
bool show_div_order_form(int order_id);
