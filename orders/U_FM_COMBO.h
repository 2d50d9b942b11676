#pragma once

#include "orders/ComboStore.h"
#include "orders/U_SALES.h"

#include <QDialog>

class QLabel;
class QTableWidget;
class TBigButton;

// The chosen count of one group of the combo.
struct r_group_inf
{
    int group_id = 0;
    int count = 0;
};

// The combo composition: the groups of the combo item, the items of the current group and the parts chosen, with
// their total. Accepted, the parts hold the set and quantity its count.
class TFM_COMBO : public QDialog
{
    Q_OBJECT
public:
    TFM_COMBO(const QString &item_name, const QVector<ComboStore::combo_group> &groups, QWidget *parent = nullptr);

    const complex_array_type &chosen_parts() const { return parts; }
    double quantity() const { return combo_quantity; }

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void grid_groupsClick(int row);
    void grid_itemsClick(int row);
    void btn_deleteClick();
    void btn_noteClick();
    void btn_acceptClick();
    void btn_countClick();

private:
    void show_group(int index);
    int group_index(int group_id) const;
    void add_part(const ComboStore::combo_choice &choice, int at = -1);
    // The groups below their minimum, as the refusal lists them; empty when none is.
    QString groups_below_minimum() const;
    void refresh_parts(int select_row);

    QVector<ComboStore::combo_group> groups;
    QVector<r_group_inf> group_counts;
    QVector<ComboStore::combo_choice> choices;   // of the current group
    complex_array_type parts;
    int current = 0;
    double total = 0;
    double combo_quantity = 0;
    bool defaults_added = false;

    QTableWidget *grid_groups;
    QLabel *lbl_min;
    QLabel *lbl_max;
    QLabel *lbl_chosen;
    QTableWidget *grid_items;
    QTableWidget *grid_parts;
    QLabel *lbl_total;
    TBigButton *btn_cancel;
    TBigButton *btn_count;
    TBigButton *btn_accept;
    TBigButton *btn_note;
    TBigButton *btn_delete;
};

// The combo dialog for the item: true with the chosen parts, the price of one set and the quantity; false with
// nothing chosen when it was cancelled, the combo has no groups (said to the user) or its groups cannot be read.
bool show_combo_form(int item_id, const QString &item_name, const order_header_struct &header,
                     complex_array_type &parts, double &price, double &quantity);
