// The request editor's menu pane: its tiles, pages and search, and the lines it adds.
#include "backroom/U_FM_REQUEST.h"

#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "core/point/U_CONFIG.h"
#include "orders/MenuButtons.h"

#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>

void TFM_REQUEST::FormResize()
{
    // Only the shown page is laid out: the window lays out its pages now, and the menu page takes the shown one's
    // place and lays out its panel.
    layout()->activate();
    // Page 1 holds the menu. Without this borrowed geometry and the forced layout, pnl_menu would
    // still have its old size when the grid is computed from it.
    QWidget *content = pages->widget(1);
    content->setGeometry(pages->currentWidget()->geometry());
    pages->setCurrentIndex(1);
    content->layout()->activate();
    // The number of tiles depends on the panel's size, so they are built anew. Rows and Tag values
    // come to them only from construct_menu_r.
    qDeleteAll(tiles);
    tiles.clear();
    const QList<QRect> grid = RequestMenu::tile_grid(pnl_menu->width(), pnl_menu->height(), btn_w, btn_h);
    for (int k = 0; k < grid.size(); ++k) {
        TBigButton *tile = MenuButtons::new_menu_button(pnl_menu, k);
        tile->setGeometry(grid[k]);
        connect(tile, &QPushButton::clicked, this, &TFM_REQUEST::btn_menu_groupMouseUp);
        tiles << tile;
    }
    page_size_r = RequestMenu::page_size(tiles.size());
    // construct_menu_r counts last_no_r in: with first_no_r 0 and page_size_r 19 it covers rows 0
    // to 19, which is 20 tiles.
    page.last_no_r = page.first_no_r + page_size_r;
    page.total_page_r = RequestMenu::page_count(menu_store_r.size(), page_size_r);
    pages->setCurrentIndex(0);
    size_grid_columns();
}

// Replaces the rows and resets the paging to them but paints nothing; callers follow it with
// construct_menu_r, or the tiles would keep indexes into the old list.
void TFM_REQUEST::menu_sql_r(int parent_id, const QString &item_name)
{
    menu_store_r = RequestMenu::menu_rows(header.menu_id, parent_id, item_name);
    page.reset(menu_store_r.size(), page_size_r);
}

bool TFM_REQUEST::construct_menu_r()
{
    btn_up_scroll->setText(page.up_caption());
    btn_down_scroll->setText(page.down_caption());
    for (TBigButton *tile : tiles) {
        MenuButtons::clear_menu_button(tile);
        // Tag is the tile's index in menu_store_r, and -1 marks an empty tile, which
        // btn_menu_groupMouseUp ignores.
        tile->setProperty("Tag", -1);
    }
    int next = 0;
    // The page's end, the list's end and the number of tiles each stop the fill. With 5 rows and
    // 20 tiles, 5 are painted and 15 stay cleared.
    for (int i = page.first_no_r; i <= page.last_no_r && i < menu_store_r.size() && next < tiles.size(); ++i) {
        TBigButton *tile = tiles[next++];
        tile->setProperty("Tag", i);
        MenuButtons::paint_menu_button(tile, menu_store_r[i]);
    }
    return true;
}

void TFM_REQUEST::clear_menu_r()
{
    menu_store_r.clear();
    page.reset(0, page_size_r);
    for (TBigButton *tile : tiles) {
        MenuButtons::clear_menu_button(tile);
        tile->setProperty("Tag", -1);
    }
}

void TFM_REQUEST::btn_menu_groupMouseUp()
{
    const auto *tile = qobject_cast<TBigButton *>(sender());
    const int index = tile ? tile->property("Tag").toInt() : -1;
    if (index < 0 || index >= menu_store_r.size())
        return;
    // A copy, because menu_sql_r replaces menu_store_r and a reference into it would not survive
    // that.
    const menu_struct_r entry = menu_store_r[index];
    if (entry.isgroup == 1) {
        menu_sql_r(entry.pos_id, QString());
        construct_menu_r();
        return;
    }
    add_item(entry);
}

void TFM_REQUEST::add_item(const menu_struct_r &tile)
{
    const QString text = key_board_input("0", false, "Введите количество", tile.weight == 1).text;
    double quantity = 0;
    try {
        quantity = string_to_float(text);
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return;
    }
    // A quantity above the limit adds no line and shows no message; one equal to it still passes.
    if (quantity > RequestMenu::quantity_limit)
        return;
    request_item item;
    // Lines are numbered from 1, so after two lines the next is 3. Existing lines are not
    // searched: the same item picked twice gives two lines.
    item.num = int(item_store.size()) + 1;
    item.itemid = tile.item_id;
    item.name = tile.name;
    item.price = tile.price;
    item.quantity = quantity;
    item.sum = tile.price * quantity;
    item_store << item;
    fill_grid();
}

void TFM_REQUEST::btn_up_scrollClick()
{
    if (page.up(page_size_r))
        construct_menu_r();
}

void TFM_REQUEST::btn_down_scrollClick()
{
    if (page.down(menu_store_r.size(), page_size_r))
        construct_menu_r();
}

void TFM_REQUEST::edt_searchChange()
{
    if (edt_ap->text().isEmpty())
        return;
    // The search passes parent 0 whichever group is open, so it does not depend on where the user
    // has navigated.
    menu_sql_r(0, edt_search->text());
    construct_menu_r();
}

void TFM_REQUEST::Image4Click()
{
    edt_search->setText(get_virtual_board_text());
    // Called directly, so the search runs even if the entered text equals the old one, when
    // QLineEdit would signal no change.
    edt_searchChange();
}

void TFM_REQUEST::Image8Click()
{
    if (edt_ap->text().isEmpty())
        return;
    edt_search->clear();
    menu_sql_r(0, QString());
    construct_menu_r();
}
