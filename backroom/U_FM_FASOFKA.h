#pragma once

#include "backroom/PackingQueries.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QStandardItemModel;
class QTabWidget;
class TBigButton;
class TTouchGrid;

// "Фасофка": goods weighed or counted under a weight label, shelf labels in one go, the label printer and the
// stock count by scanned barcodes.
class TFM_FASOFKA : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_FASOFKA(QWidget *parent = nullptr);

    // The browser for a group, or the rows a search finds; a database error is shown and the rows stay.
    void sqlItems(int parentid, const QString &where);
    void repaintGrid();
    void itemClick(int row);
    void printSticker();
    void quantity_operation(int values);
    void refreshlbl();
    void after_scan(const QString &barcode);

public slots:
    void gridItemsClick(const QModelIndex &index);
    void Image1Click();
    void Image2Click();
    void Image3Click();
    void rgSearchTypeClick();
    void btn_searchClick();
    void priceTypeListCloseUp();
    void edt_quantityChange();
    void btn_deleteClick();
    void btn_printClick();
    void combo_printerCloseUp();
    void edtBarcodeTSDEnter();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The item chosen for the weight label.
    struct TChosenItem
    {
        QString name;
        QString price;
        QString idout;
        bool weighed = false;
        bool chosen = false;
    };

    QString text(int entry) const;
    QString browser_value(int row, const QString &column) const;
    int price_type() const;
    void ask_quantity();
    void put_scales_weight();
    void add_print_item(int row);
    void resize_print_items();
    void refresh_print_items();
    QWidget *weighing_page();
    QWidget *labels_page();
    QWidget *printer_page();
    QWidget *counting_page();

    QLineEdit *edtSearch;
    TBigButton *Image3;
    TBigButton *btn_search;
    QGroupBox *rgSearchType;
    QButtonGroup *search_types;
    QComboBox *priceTypeList;
    QList<int> price_type_ids;
    TTouchGrid *gridItems;
    QStandardItemModel *memItems;
    QList<int> shown_indexes;
    QTabWidget *PageControl1;
    QLabel *lbl_item;
    QLabel *lbl_quantity;
    QLineEdit *edt_quantity;
    TBigButton *Image1;
    TBigButton *Image2;
    TBigButton *Image5;
    QLabel *lbl_price;
    QLabel *lbl_sum;
    QCheckBox *chkGetWeight;
    TBigButton *btn_print_sticker;
    TTouchGrid *gridPrintItems;
    QStandardItemModel *printItems;
    QGroupBox *rg_type;
    QButtonGroup *label_types;
    TBigButton *btn_delete;
    TBigButton *btn_print;
    QComboBox *combo_printer;
    QLineEdit *edtBarcodeTSD;
    QLabel *lblSelectedItem;
    TBigButton *btn_plus;
    TBigButton *btn_minus;
    TBigButton *btn_view_data;
    TBigButton *btn_send_data;
    TBigButton *btn_close;
    TChosenItem chosen;
    Packing::TCountRow q_temp_inf;
};

// Shows the packing workplace modally and frees it when it closes.
void show_fasofka_form();
