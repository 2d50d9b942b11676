/*
 * Supplies the request editor's menu: the tiles to show, their places on the screen and the paging
 * through them. tile_grid fits rectangles into the given area, page_size derives from their number
 * how many entries a page takes, and paging keeps the current window over the entries. menu_rows
 * reads the entries themselves, from a point's menu or, with menu id 0, from the whole catalogue.
 */
#include "backroom/RequestMenu.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "orders/SalesMenuStatements.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// The margin before the first column and above the first row; the two gaps below separate
// neighbouring tiles.
constexpr int edge = 5;
constexpr int column_gap = 3;
constexpr int row_gap = 5;

const QString menu_error = QStringLiteral("Ошибка выполнения запроса при выборе меню! ");

menu_struct_r group_tile(int pos_id, int item_id, const QString &name, int division_id)
{
    menu_struct_r tile;
    tile.pos_id = pos_id;
    tile.item_id = item_id;
    tile.isgroup = 1;
    tile.name = name;
    tile.division_id = division_id;
    return tile;
}

// The rows of a menu or of the catalogue, with the columns pos_id, item_id, isgroup, item_name, price,
// division_id, weight, complex, isservice and remains_count.
bound_statement rows_statement(const QSqlDatabase &db, int menu_id, int parent_id, const QString &search)
{
    // Both sources are given the same column names, so menu_rows reads them alike. In the
    // catalogue the item's id also serves as pos_id.
    const bool menu = menu_id != 0;
    const QString alias = menu ? QStringLiteral("tmi") : QStringLiteral("si");
    // One stock figure per item, so that a stock row per warehouse never doubles a tile.
    const QString remains = "COALESCE((SELECT SUM(tr.quantity) FROM temp_remains tr WHERE tr.item_id = si.id), 0)";
    bound_statement statement;
    statement.sql = menu ? "SELECT tmi.id AS pos_id, tmi.itemid AS item_id, tmi.isgroup AS isgroup, si.name AS "
                           "item_name, tmi.price AS price, tmi.printer AS division_id, si.weight, si.complex, "
                           "si.isservice, " + remains + " AS remains_count FROM t_menu_items tmi "
                           "JOIN s_items si ON si.id = tmi.itemid WHERE tmi.menuid = ?"
                         : "SELECT si.id AS pos_id, si.id AS item_id, si.isgroup AS isgroup, si.name AS item_name, "
                           "si.price AS price, si.i_printer AS division_id, si.weight, si.complex, si.isservice, "
                           + remains + " AS remains_count FROM s_items si WHERE si.i_useInMenu = 1";
    // Binds go in the order of the question marks: the menu id first, then the parent or the
    // search pattern.
    if (menu)
        statement.binds << menu_id;
    // A search replaces the parent condition, so it finds items at every level of the menu or
    // catalogue, not just below the open group.
    if (search.isEmpty()) {
        statement.sql += " AND " + alias + ".parentid = ?";
        statement.binds << parent_id;
    } else {
        // SQLite compares its own upper-cased copy of the name, whatever its case rules know of Cyrillic.
        statement.sql += is_sqlite(db) ? QStringLiteral(" AND si.search_item_name LIKE ? ESCAPE '!'")
                                       : QStringLiteral(" AND UPPER(si.name) LIKE ? ESCAPE '!'");
        statement.binds << SalesMenuStatements::contains_pattern(search);
    }
    // Groups come before items, each part sorted by name.
    statement.sql += " AND " + alias + ".mark_deleted = 0 ORDER BY " + alias + ".isgroup DESC, " + alias + ".name";
    return statement;
}

}

// Fills the area row by row and stops at the first tile that would cross the lower border, or at
// tile_limit. For 330 by 200 with tiles of 100 by 60 there are 3 columns at 5, 108 and 211 and
// rows at 5, 70 and 135; a fourth row would end at 260, so the grid has 9 tiles if the limit
// allows.
QList<QRect> RequestMenu::tile_grid(int width, int height, int tile_width, int tile_height)
{
    QList<QRect> tiles;
    // A tile width of 0 gives no columns and an empty list; the return below also keeps k /
    // columns from dividing by zero.
    const int columns = tile_width > 0 ? width / tile_width : 0;
    if (columns < 1)
        return tiles;
    for (int k = 0; k < tile_limit; ++k) {
        const int top = (k / columns) * (tile_height + row_gap) + edge;
        if (top + tile_height > height)
            break;
        const int left = columns > 1 ? (k % columns) * (tile_width + column_gap) + edge : edge;
        tiles << QRect(left, top, tile_width, tile_height);
    }
    return tiles;
}

// One entry fewer than there are tiles, so 9 tiles give 8. The lower bound of 1 keeps the page
// moving and page_count's divisor positive even for an empty grid.
int RequestMenu::page_size(qsizetype tiles)
{
    return std::max(1, int(tiles) - 1);
}

int RequestMenu::page_count(qsizetype entries, int page_size)
{
    // Rounds up: 17 entries at 8 a page give (17 + 7) / 8 = 3 pages, and no entries give 0.
    return page_size > 0 ? int((entries + page_size - 1) / page_size) : 0;
}

// Needed whenever the entries or the page size change, since up and down only shift the window by
// the size they are given. An empty list shows page 0 of 0.
void RequestMenu::paging::reset(qsizetype entries, int page_size)
{
    first_no_r = 0;
    last_no_r = page_size;
    now_page_r = entries > 0 ? 1 : 0;
    total_page_r = page_count(entries, page_size);
}

bool RequestMenu::paging::down(qsizetype entries, int page_size)
{
    if (entries < last_no_r)
        return false;
    first_no_r += page_size;
    last_no_r += page_size;
    ++now_page_r;
    return true;
}

// Refuses on the first page. It must get the same page_size as the steps down, or first_no_r would
// not return to exactly 0.
bool RequestMenu::paging::up(int page_size)
{
    if (first_no_r <= 0)
        return false;
    first_no_r -= page_size;
    last_no_r -= page_size;
    --now_page_r;
    return true;
}

QString RequestMenu::paging::up_caption() const
{
    return "Вверх  " + QString::number(now_page_r) + " из " + QString::number(total_page_r);
}

QString RequestMenu::paging::down_caption() const
{
    return "Вниз " + QString::number(now_page_r) + " из " + QString::number(total_page_r);
}

// Builds the list in display order: the "Все" tile, the groups on the path to the open one, then
// the rows of the level or of the search. An error is logged and not passed on, so the caller gets
// the tiles gathered up to then.
menu_store_type_r RequestMenu::menu_rows(int menu_id, int parent_id, const QString &search)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    menu_store_type_r tiles;
    // Inside a group this tile leads back to the top, whose parent id is 0; at the top it is not
    // needed.
    if (parent_id != 0)
        tiles << group_tile(0, 0, "Все", 0);
    try {
        const bound_statement path = menu_path_sql(parent_id);
        // An empty statement means there is no path to show, and it must not be run.
        if (!path.sql.isEmpty()) {
            QSqlQuery rows = run_query(db, path.sql, path.binds);
            while (rows.next())
                tiles << group_tile(rows.value("pos_id").toInt(), rows.value("item_id").toInt(),
                                    rows.value("item_name").toString(), -1);
        }
        const bound_statement level = rows_statement(db, menu_id, parent_id, search);
        QSqlQuery rows = run_query(db, level.sql, level.binds);
        while (rows.next()) {
            menu_struct_r tile;
            tile.pos_id = rows.value("pos_id").toInt();
            tile.item_id = rows.value("item_id").toInt();
            tile.isgroup = rows.value("isgroup").toInt();
            tile.name = rows.value("item_name").toString();
            tile.price = SalesMenuStatements::price_value(rows.value("price"), tile.name);
            tile.division_id = rows.value("division_id").toInt();
            tile.weight = rows.value("weight").toInt();
            tile.complex = rows.value("complex").toInt();
            tile.isservice = rows.value("isservice").toInt();
            // Whole units: the fraction of a stock is dropped.
            tile.remain_count = std::trunc(rows.value("remains_count").toDouble());
            tiles << tile;
        }
    } catch (const std::exception &error) {
        write_screen_log(menu_error + error_text(error));
    }
    return tiles;
}
