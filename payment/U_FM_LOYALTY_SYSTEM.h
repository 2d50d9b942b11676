#pragma once

#include "orders/U_SALES.h"

#include <QDialog>
#include <QStringList>

class TBigButton;
class TTileList;

// The loyalty chooser: one tile per plug-in folder under Loyalty_Plugins plus "Без скидки". Choosing a plug-in
// clears the order's discount, asks the plug-in for the sum to pay and turns it into a whole discount percent.
class TFM_LOYALTY_SYSTEM : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_LOYALTY_SYSTEM(QWidget *parent = nullptr);

    // The order the chooser works on, copied in and out by show_loyalty_system.
    order_header_struct header;
    order_table_type lines;
    bool applied = false;

    // The tiles: "Без скидки", then one per plug-in folder; false (and no tile) when a picture does not load.
    bool load_plugin_tiles();
    // The discount from the plug-in library at that path.
    void apply_plugin_discount(const QString &path);

private slots:
    void TileListAnchorClick(const QVariant &tile);

private:
    // The whole percent from the plug-in's answer; 0 and a message when it is no number.
    double answered_percent(const QStringList &answer) const;
    void journal_discount(int old_percent, int new_percent);

    TTileList *TileList;
    TBigButton *btn_close;
};

// The loyalty step of a payment: the chooser over the order, which is then saved with the order store and handed
// back, whether a plug-in was applied or not; the answer tells whether one was.
bool show_loyalty_system(order_header_struct &header, order_table_type &table);

// Every folder below folder, each level by name before the levels below it: A, B, A/x, A/x/deep, B/y. Symbolic
// links are not followed.
void list_plugin_folders(const QString &folder, QStringList &list);
