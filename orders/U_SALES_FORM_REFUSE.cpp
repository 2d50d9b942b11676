// The order screen's refusal of saved lines: a negative line with its shares of the line's discount and service,
// written with the order's new totals, a refusal ticket for the kitchen, the journal and the reload.
#include "orders/U_SALES.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/OrderStoreSupport.h"
#include "orders/RefusalStore.h"
#include "orders/U_ORDER_SLOTS.h"

namespace {

// The refusal of quantity of the saved line: the same goods at the same price, negative, linked to the line.
order_table_struct refusal_line(const order_table_struct &line, double quantity)
{
    order_table_struct refusal = TFM_SALES::same_goods(line, -quantity);
    refusal.pos_id = line.pos_id;
    refusal.complex = line.complex;
    refusal.coocked = -line.pos_id;
    refusal.discount_sum = line.discount_sum / line.count * -quantity;
    refusal.service_sum = line.service_sum / line.count * -quantity;
    refusal.new_discount = 1;
    refusal.discount_percent = -line.discount_percent;
    refusal.new_service = 1;
    refusal.service_percent = -line.service_percent;
    return refusal;
}

void print_refusal_ticket(int order_id)
{
    if (printsubord != 1 || !print_sub_ord_slot)
        return;
    const QString warning = QStringLiteral("Отказ произошел, но не распечатался чек, предупредите повара! ");
    QString failure;
    try {
        // A false answer has shown its reason already; the cook must still be told.
        if (print_sub_ord_slot(order_id, DM_BASE->dbConnect(), "unsub"))
            return;
    } catch (const std::exception &error) {
        failure = error_text(error);
    }
    write_screen_log(warning + failure);
    show_message(warning + failure);
}

}

void TFM_SALES::refuse(int pos_item_id)
{
    if (pos_item_id < 0 || pos_item_id >= order_table.size())
        return;
    if (!show_message("Вы уверены, что хотите сделать отказ?", "dlg"))
        return;
    const order_table_struct line = order_table[pos_item_id];
    if (line.count == 0) {
        show_message("Эту позицию невозможно отказать!");
        return;
    }
    // A single piece is refused without asking.
    const std::optional<double> quantity =
        line.count == 1 ? std::optional<double>(1.0)
                        : typed_number("0", "Введите кол-во отказываемых позиций", line.weight == 1);
    if (!quantity)
        return;
    if (*quantity > line.count) {
        show_message("Нельзя отказать большее количество товара чем есть на самом деле!");
        return;
    }
    if (*quantity <= 0)
        return;
    order_header_struct refusal_header = order_header;
    order_table_type refusal = {refusal_line(line, *quantity)};
    if (line.complex == 1) {
        recalc_order(refusal_header, refusal, false);
        refusal[0].complex_array = refused_combo_parts(line.pos_id, -*quantity);
    }
    recalc_order(refusal_header, refusal, false);

    // The stored header carries the totals of the stored lines only: the unsaved ones are not in the store yet.
    order_header_struct stored_header = order_header;
    order_table_type stored_lines;
    for (int i = 0; i < order_table.size(); ++i)
        if (order_table[i].status == 1) {
            stored_lines.append(order_table[i]);
            if (i == pos_item_id)
                stored_lines.last().count -= *quantity;
        }
    recalc_order(stored_header, stored_lines, false);
    const int id = store_refusal(stored_header, refusal);
    if (id == 0)
        return;

    order_table[pos_item_id].count -= *quantity;
    recalc_order(order_header, order_table, true);
    print_refusal_ticket(id);
    record_action(sa_refuse, refusal_header.id, line.item_id, order_header.total_sum);
    write_journal("Отказ от позиции " + line.item_name + ", в количестве " + amount_text(-*quantity) + ", в счете №"
                      + QString::number(id) + " - " + current_emp_name,
                  jt_refuse);
    before_refuse.clear();
    for (const order_table_struct &unsaved : order_table)
        if (unsaved.status == 0)
            before_refuse.append(unsaved);
    init_form_show(id, 0, QString());
    // What was typed and not yet saved stays on the order.
    order_table += before_refuse;
    recalc_order(order_header, order_table, true);
    fill_order_grid();
}
