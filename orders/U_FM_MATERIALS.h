#pragma once

#include "orders/U_SALES.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class TBigButton;

// The materials of a service line: the point's menu as buttons on the left, the materials chosen on the right,
// never worth more than the service.
class TFM_MATERIALS : public QDialog
{
    Q_OBJECT
public:
    // header: the order's price type prices the menu, its discount and service apply to the materials;
    // parent_item_id: the service's item, for the per-item percents.
    TFM_MATERIALS(const order_header_struct &header, int parent_item_id, double service_price,
                  QWidget *parent = nullptr);

    const complex_array_type &materials() const { return chosen; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void edt_searchChange();
    void Image8Click();
    void btn_deleteClick();

private:
    void load_level(int parent_id, const QString &search_text);
    void draw_menu();
    void menu_buttonClick(int index);
    // The materials' sale sums after the totals calculator for parts.
    double materials_total() const;
    void refresh_materials(int select_row);

    order_header_struct order_header;
    int parent_item_id = 0;
    double service_price = 0;
    int first_no = 0;
    int now_page = 0;
    bool first_sized = false;
    TSalesMenu sales_menu;
    menu_store_type menu_store;
    complex_array_type chosen;
    QVector<TBigButton *> buttons;

    QLineEdit *edt_search;
    TBigButton *Image8;
    QScrollArea *div_menu;
    QTableWidget *grid_materials;
    QLabel *lbl_total;
    TBigButton *btn_delete;
    TBigButton *btn_close;
    TBigButton *btn_choose;
};

// The materials dialog for a service line worth service_price: true with the materials appended to parts after
// "Выбрать" with at least one chosen; false with parts unchanged otherwise.
bool show_materials_form(const order_header_struct &header, int parent_item_id, complex_array_type &parts,
                         double service_price);
