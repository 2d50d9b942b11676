#pragma once

#include "core/touch/TouchDialog.h"

class QComboBox;
class QLineEdit;
class TBigButton;

// A delivered item missing from the local catalogue: created in the back office from a name, a barcode and a
// price, or found by its barcode in the global catalogue; either way written into the local goods at once.
class TFM_CREATE_ITEM : public TTouchDialog
{
    Q_OBJECT
public:
    TFM_CREATE_ITEM(const QString &name, const QString &barcode, QWidget *parent = nullptr);

    // The item created or found, once the dialog closed with OK.
    int new_item_id() const { return newItemId; }

private slots:
    void btn_SaveClick();
    void btn_SearchClick();
    void btnNameClick();

private:
    void keypad(QLineEdit *field, int caption_entry);

    int newItemId = 0;
    QLineEdit *e_Name;
    TBigButton *btnName;
    QLineEdit *e_Shtrih;
    TBigButton *btnShtrih;
    QLineEdit *e_price;
    TBigButton *btnPrice;
    QComboBox *s_units_of_measurement;
    TBigButton *btn_Search;
    TBigButton *btn_Save;
    TBigButton *btn_Cancel;
};

// Answers the new item's id, 0 when none was created or found.
int create_goods_item(const QString &name, const QString &barcode);
