// The order screen's materials: the materials a service line consumed, never worth more than the service.
#include "orders/U_SALES.h"

#include "core/touch/U_FM_MESSAGE.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QStringList>
#include <QTableWidget>

// Turns the selected line of order_table into a complex one: the materials form fills a list
// against the line's sale_sum, and parts_of stores it in the line. Since complex becomes 1, a
// second press on the same line is refused, and so is a later note. Closing the form without a
// result leaves the line as it was.
void TFM_SALES::btn_materialsClick()
{
    const int row = order_grid->currentRow();
    if (order_table.isEmpty() || row < 0 || row >= order_table.size())
        return;
    order_table_struct &line = order_table[row];
    if (line.complex != 0) {
        show_message("Вы пытаетесь добавить материалы в комбо позицию...");
        focus_barcode_field();
        return;
    }
    if (line.isservice != 1) {
        show_message("Материалы можно добавить только в услугу...");
        focus_barcode_field();
        return;
    }
    complex_array_type materials;
    if (show_materials_form_slot && show_materials_form_slot(order_header, line.item_id, materials, line.sale_sum)) {
        QStringList names;
        for (const complex_array &material : materials)
            names.append(material.item_name);
        line.complex = 1;
        line.complex_array = parts_of(materials);
        line.item_name = line.item_name + "(" + names.join(",") + ")";
        // The base name follows the shown one, because name_with_note rebuilds item_name from it:
        // "Cut" with "Gel" and "Oil" becomes "Cut(Gel,Oil)" in both.
        line.prot_item_name = line.item_name;
        finish_line_change(row);
    }
    focus_barcode_field();
}
