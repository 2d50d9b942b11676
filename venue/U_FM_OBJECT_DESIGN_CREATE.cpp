// The table designer: the hall map in mode "create".
#include "venue/U_FM_OBJECT_DESIGN.h"

#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "venue/HallMapDesign.h"
#include "venue/HallMapLinks.h"
#include "venue/HallMapTiles.h"
#include "venue/U_FM_OBJECT_SIZE.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>

namespace {

// Fills one grid with halls and one with tables, and turns clicks and drags on the map into stored
// changes: adding, resizing, moving, removing and freeing tiles, or setting one size for all of
// them. The chosen hall row sets cur_loc before the table grid is filled, so the two steps must
// keep that order. The editing handlers share one path: check or ask first, store the change
// through a design_ call, show a failure as a message, then redraw the map.
void fill_rows(QTableWidget *grid, const QList<std::pair<int, QString>> &rows)
{
    // Blocked so that the grid emits no selection or cell signals while its rows are only half
    // filled.
    const QSignalBlocker blocker(grid);
    grid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(rows[row].first)));
        grid->setItem(row, 1, new QTableWidgetItem(rows[row].second));
    }
}

int row_id(const QTableWidget *grid)
{
    // Column 0 holds the id that fill_rows wrote. With no current row there is no item, and -1
    // stands for "nothing chosen".
    const QTableWidgetItem *item = grid->item(grid->currentRow(), 0);
    return item ? item->text().toInt() : -1;
}

}

void TFM_OBJECT_DESIGN::fill_designer_grids()
{
    QList<std::pair<int, QString>> rows;
    for (const hall_location &location : hall_locations())
        rows.append({location.id, location.name});
    fill_rows(grid_loc, rows);
    if (!rows.isEmpty()) {
        // The selection is made silently, so cur_loc is set by hand on the next lines. With no
        // halls at all, cur_loc keeps its earlier value.
        const QSignalBlocker blocker(grid_loc);
        grid_loc->selectRow(0);
        cur_loc = rows.first().first;
    }
    fill_table_grid();
}

void TFM_OBJECT_DESIGN::fill_table_grid()
{
    QList<std::pair<int, QString>> rows;
    for (const design_table &table : design_tables(current_location()))
        rows.append({table.id, table.name});
    fill_rows(grid_obj, rows);
}

void TFM_OBJECT_DESIGN::grid_locChange()
{
    // Must come before the refill. It becomes -1 when no hall row is current.
    cur_loc = row_id(grid_loc);
    try {
        fill_table_grid();
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
    redraw();
}

void TFM_OBJECT_DESIGN::grid_objClick()
{
    const int row = grid_obj->currentRow();
    if (row < 0)
        return;
    const design_table table{row_id(grid_obj), grid_obj->item(row, 1)->text()};
    design_tile_size size;
    try {
        // A table already on the map gets its tile changed, any other gets a new one. In both
        // branches the size dialog opens only after a yes, and nothing is stored unless that
        // dialog is confirmed too.
        if (design_tile_exists(table.id)) {
            if (show_message("Стол уже добавлен на карту ресторана, хотите изменить параметры стола?", "dlg")
                && show_object_size(size.height, size.width, size.shape, table.id, size.port)) {
                try {
                    design_change_tile(table, size);
                } catch (const std::exception &error) {
                    show_message("Ошибка при изменении стола на карте... " + error_text(error));
                }
            }
        } else if (show_message("Добавить стол на карту ресторана?", "dlg")
                   && show_object_size(size.height, size.width, size.shape, 0, size.port)) {
            try {
                // A false result means the table is already on the map, which is reported as a
                // notice and not as an error.
                if (!design_add_tile(table, size))
                    show_message("Стол \"" + table.name + "\" уже в карте ресторана!");
            } catch (const std::exception &error) {
                show_message("Ошибка при добавлении стола на карту... " + error_text(error));
            }
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    redraw();
}

void TFM_OBJECT_DESIGN::remove_tile(int object_id)
{
    try {
        // The refusals run before the question, and each returns without a redraw because nothing
        // has changed.
        if (object_has_orders(object_id)) {
            show_message("Стол занят и не может быть удален...");
            return;
        }
        if (DM_BASE->get_change_status() != 1) {
            show_message("Нельзя убрать стол с карты ресторана\n\rпока открыта смена!");
            return;
        }
        if (!show_message("Убрать выделенный стол из карты ресторана?", "dlg"))
            return;
        design_remove_tile(object_id);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    redraw();
}

void TFM_OBJECT_DESIGN::free_table(int object_id)
{
    if (!show_message("Освободить данный стол?", "dlg"))
        return;
    try {
        design_free_table(object_id);
    } catch (const std::exception &error) {
        show_message("Ошибка при попытке освободить стол... " + error_text(error));
    }
    redraw();
}

// Moves a tile with the mouse and stores its place once, on release. The handled events return
// true, so the button itself never sees them and a drag doesn't end as a click.
bool TFM_OBJECT_DESIGN::drag_event(QPushButton *tile, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        move = true;
        p1 = static_cast<QMouseEvent *>(event)->position().toPoint();
        return true;
    case QEvent::MouseMove:
        if (move) {
            // The event position is relative to the tile, so its distance from the press point p1
            // is the step to move. With p1 at (10,10), a tile at (100,50) and the mouse at
            // (15,12), the tile goes to (105,52).
            tile->move(tile->pos() + static_cast<QMouseEvent *>(event)->position().toPoint() - p1);
            label1->setText("(" + QString::number(tile->x()) + "," + QString::number(tile->y()) + ")");
        }
        return true;
    case QEvent::MouseButtonRelease:
        // A release without a press seen here stores nothing.
        if (move) {
            move = false;
            try {
                design_move_tile(tile->property("tag").toInt(), tile->x(), tile->y());
            } catch (const std::exception &error) {
                show_message(error_text(error));
            }
            redraw();
        }
        return true;
    default:
        return false;
    }
}

void TFM_OBJECT_DESIGN::btn_design_modeClick()
{
    design_mode = !design_mode;
    btn_design_mode->setText(design_mode ? "Режим дизайнера:ВЫКЛ." : "Режим дизайнера:ВКЛ.");
    btn_design_mode->setColour(windows_colour(design_mode ? 0xCC981C : 0xA2843C));
    PanelLeft->setVisible(!design_mode);
    redraw();
}

void TFM_OBJECT_DESIGN::default_size_click(QLineEdit *field)
{
    const bool height = field == obj_height;
    const key_board_answer answer =
        key_board_input(field->text(), false, height ? "Введите высоту" : "Введите ширину", false);
    if (answer.cancelled)
        return;
    bool whole = false;
    const int value = answer.text.toInt(&whole);
    // Text such as "12.5" or an empty answer is refused before the registry, the field or the
    // tiles are touched.
    if (!whole) {
        show_message(QString("\"%1\" не является целым числом").arg(answer.text));
        return;
    }
    // The answer is kept as the default size first, then applied to the tiles already on the map.
    set_registry_value(height ? "obj_height" : "obj_width", answer.text);
    field->setText(answer.text);
    try {
        if (height)
            design_set_all_heights(value);
        else
            design_set_all_widths(value);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    redraw();
}

void TFM_OBJECT_DESIGN::btn_auto_placeClick()
{
    try {
        // Stays empty unless use_location is 1, so design_place_tables gets hall ids only when
        // halls are in use.
        QList<int> locations;
        if (use_location == 1) {
            for (const hall_location &location : hall_locations())
                locations << location.id;
            if (locations.isEmpty()) {
                show_message("Помещения отсутствуют...");
                return;
            }
        }
        if (grid_obj->rowCount() == 0) {
            show_message("Объекты отсутствуют...");
            return;
        }
        design_place_tables(locations);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    redraw();
}
