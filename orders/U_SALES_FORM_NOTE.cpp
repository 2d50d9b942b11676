// The order screen's line notes: a note from the list or typed by hand on the selected line.
#include "orders/U_SALES.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"

#include <QTableWidget>

// Puts a note on one line of the order and shows it in the line's name. Both buttons first ask
// note_line for a permitted row, then change the note, refill the grid and select the row again.
// The name is rebuilt from prot_item_name, so notes don't pile up: "Tea(hot)" changed to "iced"
// becomes "Tea(iced)", and an empty note gives back "Tea".
void TFM_SALES::name_with_note(order_table_struct &line)
{
    line.item_name = line.note.isEmpty() ? line.prot_item_name : line.prot_item_name + "(" + line.note + ")";
}

// Returns the selected row, or -1 when a note isn't allowed. An error while checking the right
// counts as a refusal.
int TFM_SALES::note_line()
{
    if (current_interface == 2 || current_interface == 5)
        return -1;
    try {
        if (!check_front_right("can_change_note", QString(), QString()))
            return -1;
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
        return -1;
    }
    const int row = order_grid->currentRow();
    if (order_table.isEmpty() || row < 0 || row >= order_table.size()) {
        show_message("Не выбрана позиция!");
        return -1;
    }
    if (order_table[row].status == 1) {
        show_message("Позиция сохранена, установить примечание невозможно!");
        return -1;
    }
    // This also covers a service with materials, since btn_materialsClick sets complex to 1.
    if (order_table[row].complex != 0) {
        show_message("Нельзя установить примечание к комбо!");
        return -1;
    }
    return row;
}

void TFM_SALES::btn_noteClick()
{
    const int row = note_line();
    if (row < 0)
        return;
    choose_line_note(row, order_table);
    fill_order_grid();
    order_grid->selectRow(row);
    focus_barcode_field();
}

void TFM_SALES::pnl_manual_noteClick()
{
    const int row = note_line();
    if (row < 0)
        return;
    order_table_struct &line = order_table[row];
    // Typed text replaces the whole note, unlike a listed note, which choose_line_note appends.
    line.note = get_virtual_board_text();
    name_with_note(line);
    fill_order_grid();
    order_grid->selectRow(row);
    focus_barcode_field();
}
