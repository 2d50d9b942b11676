#pragma once

#include "orders/U_SALES.h"
#include "venue/GiftQueries.h"

#include <QDialog>
#include <QList>

class QLabel;
class QTableWidget;
class TBigButton;

// A purchase level reached by an order and the gifts it still has to give.
struct gift_count_struct
{
    int gift_level_id = 0;
    int points_count = 0;
};
using gift_count_type = QList<gift_count_struct>;

// The gift choice: gifts for the client's loyalty points (order_id 0) or for the levels a paid order reached,
// saved as a paid gift order of their own.
class TFM_GIFT : public QDialog
{
    Q_OBJECT
public:
    TFM_GIFT(int client_id, int discount_id, int order_id, QWidget *parent = nullptr);

    // Reads the points and levels; false (shown) when nothing can be chosen.
    bool init_gift_form();
    void select_gifts_level();
    void select_gift_items(int level_id);
    void fill_selected_gifts_grid();
    // Gifts left for the level in purchase mode, 0 for an unknown level.
    int get_level_status(int level_id) const;
    void set_status_gift_count(int level_id, double quantity);

    order_table_type selected_gift_store;

public slots:
    void grid_leftCellClick(int row, int column);
    void grid_rightCellClick(int row, int column);
    void btn_delete_selected_giftClick();
    void btn_save_giftClick();
    void btn_close_giftClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool points_mode() const { return order_id_g == 0; }
    void show_counter(int level_index);
    int level_index(int level_id) const;
    // The gift order saved, posted and paid in one transaction; true once committed, with its id and the receipt's
    // points line.
    bool save_gift_order(QString &points_line, int &order_id);

    int gift_client_id = 0;
    int gift_discount_id = 0;
    int order_id_g = 0;
    int client_points = 0;
    int prot_client_points = 0;
    int current_level = -1;
    QList<gift_level> levels;
    QList<gift_item> gifts;
    gift_count_type gift_counts;

    QTableWidget *grid_left;
    QTableWidget *grid_right;
    QTableWidget *grid_selected_gifts;
    QLabel *Label4;
    TBigButton *btn_delete_selected_gift;
    TBigButton *btn_close_gift;
    TBigButton *btn_save_gift;
};

// The gift window for the client and discount (order_id 0: for points) or for the paid order's purchases; true when
// the gifts were saved.
bool show_gift_form(int client_id, int discount_id, int order_id);
// d_balance_total.points of the client, 0 when empty; raises what fails.
int get_client_points(int client_id);
