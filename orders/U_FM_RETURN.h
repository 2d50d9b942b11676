#pragma once

#include "core/touch/TouchDialog.h"
#include "orders/U_SALES.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QStandardItemModel;
class TBigButton;
class TTouchGrid;

// The refund of a paid order: found in the back office by its number and creation date (and time), its lines
// returned in chosen quantities, saved as a paid refund order once the fiscal register took the "return".
class TFM_RETURN : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_RETURN(QWidget *parent = nullptr);

private slots:
    void Image1Click();
    void Image2Click();
    void Image3Click();
    void btn_return_nextClick();
    void btn_to_resClick();
    void btn_to_sourceClick();
    void btn_ok_returnClick();

private:
    bool read_answer(const QString &answer);
    void show_source();
    void show_refund();

    order_header_struct source_header;
    order_table_type source_lines;
    order_header_struct refund_header;
    order_table_type refund_lines;

    QStackedWidget *pages;
    QWidget *div_return_start;
    QWidget *div_return_data;
    QDateEdit *dt_order;
    QLineEdit *edit2;
    QLineEdit *edit3;
    QLineEdit *edt_num;
    TBigButton *Image1;
    TBigButton *Image2;
    TBigButton *Image3;
    TBigButton *btn_return_cancel_1;
    TBigButton *btn_return_next;
    QLabel *lbl_num_order;
    QLabel *note_order;
    QLabel *lbl_service;
    QLabel *lbl_discount;
    QLabel *lbl_total_sum;
    TTouchGrid *grid_source;
    QStandardItemModel *source_model;
    QLabel *label6;
    QLabel *label5;
    QLabel *lbl_res_sum_order;
    TTouchGrid *grid_res;
    QStandardItemModel *refund_model;
    TBigButton *btn_to_res;
    TBigButton *btn_to_source;
    TBigButton *btn_return_cancel_2;
    TBigButton *btn_ok_return;
};

// Opens the refund dialog; it closes itself after a refund.
void show_return_form();
