#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Salon receipt registration: the signed-in specialist claims receipts by their barcode and sees the shift's
// receipts, their lines and the earnings.
class TFM_SALON_REGISTER : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_SALON_REGISTER(QWidget *parent = nullptr);

    void init_salon_reg_form();
    void show_order_items(int order_id);

public slots:
    void edt_barcodeReturn();
    void grid_regs_ordersCellClick(int row, int column);
    void btn_closeClick();

private:
    QLineEdit *edt_barcode;
    QLabel *lbl_employee_reg_check;
    QLabel *Label2;
    QLabel *Label3;
    QTableWidget *grid_regs_orders;
    QTableWidget *grid_items;
    QLabel *lbl_total;
    QLabel *lbl_goods;
    QLabel *lbl_services;
    QLabel *lbl_earned;
    QLabel *lbl_costs;
    QPushButton *btn_close;
};

// Opens the window maximized for the current employee; true when closed with "Закрыть".
bool show_salon_register_form();
