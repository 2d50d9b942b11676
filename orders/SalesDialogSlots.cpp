// The order screen's dialogs behind its slots: the combo composition, the materials and the unknown barcode.
#include "orders/U_FM_COMBO.h"
#include "orders/U_FM_MATERIALS.h"
#include "orders/U_FM_STRIHFORM.h"
#include "orders/U_ORDER_SLOTS.h"

void register_sales_dialog_slots()
{
    show_combo_form_slot = show_combo_form;
    show_materials_form_slot = show_materials_form;
    check_unknown_barcode_slot = check_unknown_barcode;
}
