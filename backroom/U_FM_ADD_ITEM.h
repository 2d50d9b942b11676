#pragma once

#include "core/touch/TouchDialog.h"

#include <QVariant>

#include <optional>

class QComboBox;
class QLineEdit;
class TBigButton;

// Adds one line to the receipt being edited, or changes one: the item, its unit, the quantity, the price and the
// sum, which follows quantity × price.
class TFM_ADD_ITEM : public TTouchDialog
{
    Q_OBJECT
public:
    // line_id 0: a new line.
    TFM_ADD_ITEM(int line_id, int document_id, QWidget *parent = nullptr);

    void set_line(int item_id, const QString &price, int unit_id, const QString &quantity);
    // The header's total after the line was written; nothing while it was not.
    std::optional<QVariant> saved_total() const { return savedTotal; }

private slots:
    void btn_SaveClick();
    void recount();

private:
    void keypad(QLineEdit *field, int caption_entry);

    int lineId;
    int documentId;
    std::optional<QVariant> savedTotal;
    QComboBox *s_items;
    QComboBox *s_units_of_measurement;
    QLineEdit *e_quantity;
    QLineEdit *e_price;
    QLineEdit *e_total;
    TBigButton *Image3;
    TBigButton *Image1;
    TBigButton *Image2;
    TBigButton *btn_Save;
    TBigButton *btn_Cancel;
};

// The line dialog over the work copy of the document; answers the header's new total once a line was written.
std::optional<QVariant> edit_receipt_line(int line_id, int document_id, int item_id, const QString &price,
                                          int unit_id, const QString &quantity);
