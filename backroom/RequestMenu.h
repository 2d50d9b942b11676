#pragma once

#include "orders/U_SALES.h"

#include <QList>
#include <QRect>
#include <QString>

// The request editor's menu: one tile of it, and the menu shown.
using menu_struct_r = menu_struct;
using menu_store_type_r = QVector<menu_struct_r>;

namespace RequestMenu {

// At most this many tiles are made, however large the panel.
constexpr int tile_limit = 1025;
// Quantities above this are ignored.
constexpr double quantity_limit = 1000000;

// The tiles that fit a panel of width × height, in rows from the top left: 5 pixels from the edges, 3 between
// columns and 5 between rows; none when not one fits across.
QList<QRect> tile_grid(int width, int height, int tile_width, int tile_height);

// The tiles a page moves on by: one less than the tiles made, since a page's last tile is the next one's first;
// a single tile counts as 1 so that paging still moves.
int page_size(qsizetype tiles);
int page_count(qsizetype entries, int page_size);

// The page shown: its first and last index (last = first + page size), its number from 1 (0 when the menu is
// empty) and the number of pages.
struct paging
{
    int first_no_r = 0;
    int last_no_r = 0;
    int now_page_r = 0;
    int total_page_r = 0;

    // Back to the first page of a menu of that many entries.
    void reset(qsizetype entries, int page_size);
    // "Вниз" while the menu holds the page's last index, "Вверх" while not on the first page; false when it did
    // not move.
    bool down(qsizetype entries, int page_size);
    bool up(int page_size);
    QString up_caption() const;
    QString down_caption() const;
};

// The tiles of the menu (0 the catalogue) for a group (0 the top level) or, when search is not empty, for every
// item and group whose name holds it: "Все" and the path of the group first. A failing query goes to the screen
// log, and the menu then holds only those first tiles.
menu_store_type_r menu_rows(int menu_id, int parent_id, const QString &search);

}
