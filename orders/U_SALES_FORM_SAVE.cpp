// The order screen's saving: on leaving an order and with its bill ("Печать счета").
#include "orders/U_SALES.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/DeferredOrders.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QFrame>

namespace {

const QString ticket_log = QStringLiteral("Счет был сохранен, но произошла ошибка при печати подзаказника! #");
const QString ticket_shown = QStringLiteral("Счет был сохранен, но произошла ошибка при печати подзаказника!");
const QString bill_log = QStringLiteral("Счет был сохранен, но произошла ошибка при печати счета! #");
const QString bill_shown = QStringLiteral("Счет был сохранен, но произошла ошибка при печати счета!");

// The lines not yet in t_order, which an update of a saved order adds.
order_table_type unsaved_lines(const order_table_type &lines)
{
    order_table_type unsaved;
    for (const order_table_struct &line : lines)
        if (line.status == 0)
            unsaved.append(line);
    return unsaved;
}

}

void TFM_SALES::set_old_flag(order_table_type &lines)
{
    for (order_table_struct &line : lines)
        if (line.status == 0)
            line.status = 1;
}

bool TFM_SALES::print_reported(const std::function<void()> &print, int order_id, const QString &log_text,
                               const QString &shown, bool with_error)
{
    try {
        print();
        return true;
    } catch (const std::exception &error) {
        write_screen_log(log_text + QString::number(order_id) + (with_error ? "\r\n" + error_text(error) : QString()));
        show_message(with_error ? shown + error_text(error) : shown);
        return false;
    }
}

bool TFM_SALES::save_order_of_btn(int print)
{
    if (print != 0 && print != 1)
        return false;
    for (const order_table_struct &line : order_table)
        if (line.item_id == 0
            && !show_message("НЕСУЩЕСТВУЮЩАЯ НОМЕНКЛАТУРНАЯ ПОЗИЦИЯ. НОМЕР СТРОКИ " + QString::number(line.pos_id + 1)
                                 + ". ПРОДОЛЖИТЬ?",
                             "dlg"))
            return false;
    if (current_interface == 11 && order_header.id == 0 && order_header.object_id > 0) {
        was_modyfied_h = true;
        was_modyfied_t = true;
    }
    // A deferred order's id is a d_order_temp id: in d_order it is still a new order, to be saved whole.
    const int deferred_id = deferred_tab_id();
    const bool stored = order_header.id != 0 && deferred_id == 0;
    const bool changed = deferred_id > 0 || was_modyfied_h || was_modyfied_t;
    const bool writes = changed && (stored || current_interface == 11 || !order_table.isEmpty());
    if (!writes && print == 0)
        return true;
    const QSqlDatabase db = DM_BASE->dbConnect();
    TTransaction transaction(db);
    int id = order_header.id;
    if (writes) {
        if (stored) {
            id = DM_WORK_BASE->update_to_base(order_header, unsaved_lines(order_table), 0, was_modyfied_t ? 1 : 0,
                                              QString());
        } else {
            order_header_struct header = order_header;
            header.id = 0;
            id = DM_WORK_BASE->save_to_base(header, order_table, QString());
        }
        // The store has rolled back and said why; the order stays on the screen as it was.
        if (id == 0)
            return false;
        if (deferred_id > 0 && !remove_deferred_order(deferred_id)) {
            show_message(deferred_order_gone);
            return false;
        }
    }
    if (print == 1) {
        if (!DM_WORK_BASE->set_printed_order(id, db)) {
            DM_BASE->rollback_transaction();
            show_message("Ошибка сохранения счета при печати! ");
            return false;
        }
        if (!DM_WORK_BASE->check_sum(id))
            return false;
    }
    transaction.commit();
    order_header.id = id;
    set_old_flag(order_table);
    if (deferred_id > 0)
        set_tab(div_tab->currentIndex(), 0, "Новый счет");
    if (print == 1) {
        order_header.printed = 1;
        try {
            if (clear_session_finished_flag_slot)
                clear_session_finished_flag_slot(id);
        } catch (const std::exception &error) {
            show_message("Ошибка при удалении флага об окончании сессии тарифа... " + error_text(error));
        }
    } else if (useTableDesign == 1 && current_interface != 11 && set_object_order_link_slot) {
        try {
            set_object_order_link_slot(order_header.object_id, id, 1);
        } catch (const std::exception &error) {
            show_message("Ошибка при установке статуса для стола! " + error_text(error));
        }
    }
    if (printsubord == 1 && print_sub_ord_slot)
        print_reported([id] { print_sub_ord_slot(id, DM_BASE->dbConnect(), "sub"); }, id, ticket_log, ticket_shown,
                       false);
    if (print == 1 && printorder == 1 && print_order_slot)
        print_reported([id] { print_order_slot(id, DM_BASE->dbConnect(), false); }, id, bill_log, bill_shown, false);
    return true;
}

bool TFM_SALES::save_reported(int print, const QString &handler)
{
    try {
        return save_order_of_btn(print);
    } catch (const std::exception &error) {
        // The guard has rolled the save back.
        show_message(error_text(error) + handler);
        return false;
    }
}

void TFM_SALES::btn_printClick()
{
    if (!div_order_header->isVisibleTo(this))
        return;
    if (order_header.printed == 1) {
        show_message("Счет распечатан!");
        return;
    }
    disable_btn();
    if (rememberAboutDiscount == 1 && !show_message("Вы установили скидку и количество гостей?", "dlg")) {
        enable_btn();
        return;
    }
    if (order_table.isEmpty()) {
        enable_btn();
        show_message("Счет пуст!");
        return;
    }
    if (current_interface == 11 && object_in_game_slot && object_in_game_slot(order_header.object_id)) {
        if (!smart_message)
            smart_message = new TSmartMessage(this);
        show_smart_message(smart_message, "Нельзя распечатать счет пока не закрыта игра...", 24, Qt::black);
        enable_btn();
        return;
    }
    if (save_reported(1, "btn_printClick")) {
        try {
            add_strange_action(sa_bill_printed, order_header.id, 0, order_header.total_sum);
        } catch (const std::exception &error) {
            // The bill is printed and committed: a journal failure must not keep the screen open.
            report_error(error);
        }
        close_form(13);
    } else {
        enable_btn();
    }
}
