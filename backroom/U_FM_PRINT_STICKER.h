/*
 * Declares the dialog that goes from a search to an item, from the item to its barcodes and from
 * one barcode to printed labels. Construction only builds the widgets; init_form then loads the
 * data, and the two lists at the end keep the records behind the grid rows.
 */
#pragma once

#include "backroom/PackingQueries.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QStandardItemModel;
class TBigButton;
class TTouchGrid;

// "Печать этикеток": shelf labels for one barcode of one item, by price type, label type, printer and copies.
class TFM_PRINT_STICKER : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_PRINT_STICKER(QWidget *parent = nullptr);

    // Call once, after construction and before showing the window.
    void init_form();
    void show_items(const QString &search);
    void show_barcodes();

public slots:
    void grid_itemClick(const QModelIndex &index);
    void Button1Click();
    void Image1Click();
    void Image3Click();
    void DBLookupComboBox1CloseUp();
    void btn_printClick();
    void combo_printerCloseUp();
    void btn_fasofkaClick();

private:
    int price_type() const;

    QComboBox *DBLookupComboBox1;
    // Runs parallel to the rows of DBLookupComboBox1.
    QList<int> price_type_ids;
    QLineEdit *Edit2;
    TBigButton *Button1;
    TBigButton *Image3;
    TTouchGrid *grid_item;
    QStandardItemModel *q_items;
    TTouchGrid *grid_shtrih;
    QStandardItemModel *q_shtrih;
    QPlainTextEdit *memo_desc;
    QComboBox *combo_printer;
    QGroupBox *rg_type;
    QButtonGroup *label_types;
    QLineEdit *Edit1;
    TBigButton *Image1;
    TBigButton *btn_print;
    TBigButton *btn_fasofka;
    TBigButton *btn_close;
    // Same order as the rows of q_items; barcodes matches q_shtrih likewise.
    QList<Packing::TStickerItem> items;
    QList<Packing::TStickerBarcode> barcodes;
};

// Creates the screen, fills it and shows it modally.
void show_print_sticker_form();
