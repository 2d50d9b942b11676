// The order screen's payment: "Оплата" of the sales and salon interfaces, and a waiter's payment of a printed order.
// A payment is one transaction: nothing is stored unless every step, the back office's and the fiscal register's
// included, succeeded.
#include "orders/U_SALES.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/DeferredOrders.h"
#include "orders/OrderSettlements.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QFrame>
#include <QTimer>

#include <algorithm>

namespace {

// Takes an order from the payment form through one database transaction to the customer display
// and the printers. btn_payClick stores a new order and pays it, while btn_pay_offClick reloads a
// printed order and pays that one; both go through pay_in_transaction. The order_header and
// order_table members are the shared state, and a failed payment puts the changed header fields
// back. Printing starts only after the commit, so a printer error is reported but can't undo a
// payment.
const QString ticket_log = QStringLiteral("Счет был сохранен, но произошла ошибка при печати подзаказника! #");
const QString ticket_shown = QStringLiteral("Счет был сохранен! Но произошла ошибка при печати подзаказника!\r\n");
const QString bill_log = QStringLiteral("Счет был сохранен, но произошла ошибка при печати счета на оплату! #");
const QString bill_shown = QStringLiteral("Счет был сохранен, но произошла ошибка при печати счета на оплату!\r\n");
const QString receipt_log = QStringLiteral("Счет был сохранен, но произошла ошибка при печати счета об оплате! #");
const QString receipt_shown = QStringLiteral("Счет был сохранен! Но произошла ошибка при печати счета об оплате!\r\n");

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

void show_due_on_display(double total)
{
    if (displ_b == 1 && show_on_display_slot)
        show_on_display_slot("Сумма к оплате:", money(total), 0);
}

}

// Builds the question naming the lines that stock doesn't cover, or an empty string when nothing
// is short. Demand is summed per item: with 5 in stock and two lines of 3, each line compares 5
// with 6 and both are listed. Services are left out.
QString TFM_SALES::stock_question() const
{
    QString listed;
    for (const order_table_struct &line : order_table) {
        if (line.isservice == 1)
            continue;
        const bool short_alone = line.remain_count <= 0 && line.remain_count < line.count;
        if (short_alone || line.remain_count < get_remain_count_in_order_table(line.item_id))
            listed += " \"" + line.item_name + "\", ";
    }
    if (listed.isEmpty())
        return QString();
    // Every listed name ends with a comma, so the last comma is always the surplus separator, even
    // if a name contains commas itself.
    listed.remove(listed.lastIndexOf(','), 1);
    return listed + " нехватает остатков на складе для продажи... Хотите продолжить?";
}

// Asks its questions before the payment form opens. The stock question comes before disable_btn,
// so declining it needs no cleanup; the later exits have to enable the buttons again.
void TFM_SALES::btn_payClick()
{
    const QList<int> without_pay = {2, 3, 5, 12};
    if (without_pay.contains(current_interface) || !div_order_header->isVisibleTo(this))
        return;
    if (warn_about_remains == 1) {
        const QString question = stock_question();
        if (!question.isEmpty() && !show_message(question, "dlg"))
            return;
    }
    disable_btn();
    if (order_table.isEmpty()) {
        show_message("Нельзя оплатить пустой счет!");
        pay_finished();
        return;
    }
    // The salon's master is picked first; only a still missing one is asked about.
    if (current_interface == 6 && order_header.employee_id == 0)
        btn_employeeClick();
    if (current_interface == 6 && order_header.employee_id == 0
        && !show_message("Сотрудник не был выбран! Хотите продолжить?", "dlg")) {
        close_wait_form();
        enable_btn();
        show_message("Выберите сотрудника!");
        return;
    }
    if (rememberAboutDiscount == 1)
        show_message("Проверьте, что установлена скидка\r\n и установлено количество гостей!");
    show_due_on_display(order_header.total_sum);
    double handed_over = 0;
    // The order of the conditions matters: pay_in_transaction stores nothing until the payment
    // form has confirmed.
    if (!show_pay_form_slot || !show_pay_form_slot(order_header, order_table, "pay", is_bot)
        || !pay_in_transaction(true, handed_over)) {
        pay_finished();
        return;
    }
    // The change is worked out from order_header, so this comes before after_payment, which goes
    // on to the next order.
    show_change_on_display(handed_over);
    // Interfaces other than 4 and 6 print nothing here and count as printed, so only a failed bill
    // leads to close_form.
    const bool bill_printed =
        (current_interface != 4 && current_interface != 6) || after_payment(order_header.id);
    pay_finished();
    if (!bill_printed)
        close_form(13);
}

// Pays an order that is already printed and not yet closed. Header and lines are read again first,
// so the payment form works with the stored order and not with what the screen held.
void TFM_SALES::btn_pay_offClick()
{
    if (current_interface == 4 || current_interface == 6 || !div_order_header->isVisibleTo(this)
        || order_header.printed != 1 || order_header.closed == 1)
        return;
    // Kept apart because order_header is handed to load_order_header to be filled.
    const int order_id = order_header.id;
    try {
        if (!load_order_header(order_id, order_header, QString(), false)) {
            show_message("Произошла непредвиденная ошибка при загрузке шапки счета.");
            return;
        }
        load_order_table(order_id, QString(), order_table);
    } catch (const std::exception &error) {
        report_error(error);
        show_message("Произошла непредвиденная ошибка при загрузке шапки счета. " + error_text(error));
        return;
    }
    disable_btn();
    show_due_on_display(order_header.total_sum);
    double handed_over = 0;
    if (!show_pay_form_slot || !show_pay_form_slot(order_header, order_table, "pay", false)
        || !pay_in_transaction(false, handed_over)) {
        close_wait_form();
        enable_btn();
        return;
    }
    close_wait_form();
    try {
        add_strange_action(sa_paid, order_header.id, 0, order_header.total_sum);
    } catch (const std::exception &error) {
        // The payment is committed: a journal failure must not keep the paid order open.
        report_error(error);
    }
    show_change_on_display(handed_over);
    // The payment is already committed at this point, so an error with the table link is only
    // logged and the printing and closing still follow.
    if (useTableDesign == 1 && set_object_order_link_slot) {
        try {
            set_object_order_link_slot(order_header.object_id, order_header.id, 0);
        } catch (const std::exception &error) {
            report_error(error);
        }
    }
    const int id = order_header.id;
    if (printorderpay == 1 && print_ord_pay_slot)
        print_reported([id] { print_ord_pay_slot(id, DM_BASE->dbConnect(), QString(), false); }, id, receipt_log,
                       receipt_shown, true);
    close_form(get_registry_value("dont_close_waiter_form", QString()) == "1" ? 8 : 13);
}

// Runs the steps from saving to the fiscal check and returns true only after the commit. A false
// result restores id, closed and sum_from_client, so the same order can be paid again. The wait
// form stays open in both cases, and the callers close it.
bool TFM_SALES::pay_in_transaction(bool new_order, double &handed_over)
{
    const int id_before = order_header.id;
    const int closed_before = order_header.closed;
    const double handed_before = order_header.sum_from_client;
    // Only a new order can come from a deferred tab; 0 skips the removal further down.
    const int deferred_id = new_order ? deferred_tab_id() : 0;
    // What the back office or the fiscal register accepted: it stays done when the transaction rolls back.
    QStringList settled;
    bool committed = false;
    show_wait_form();
    try {
        // Signing in happens before the transaction opens, so a failure here leaves nothing to
        // roll back.
        sign_in_before_settlements(order_header, order_table);
        TTransaction transaction(DM_BASE->dbConnect());
        // Leaving with false skips the commit, and the transaction guard then rolls back as it
        // goes out of scope. Database checks come first, and settlements that a rollback can't
        // undo come as late as possible, with the fiscal check last.
        const auto steps = [&] {
            // A new order gets its id from the save, and an id of 0 stops the payment; an existing
            // order keeps its own id.
            if (new_order)
                order_header.id = DM_WORK_BASE->save_to_base(order_header, order_table, QString());
            if (order_header.id == 0 || !DM_WORK_BASE->pay_order(order_header, 1))
                return false;
            order_header.closed = 1;
            // Taken over before the field is cleared, because the caller needs the amount to show
            // the change.
            handed_over = order_header.sum_from_client;
            order_header.sum_from_client = 0;
            if (!DM_WORK_BASE->check_sum(order_header.id))
                return false;
            // Deleted here, a deferred order paid at another till meanwhile cannot be paid twice.
            if (deferred_id > 0 && !remove_deferred_order(deferred_id)) {
                show_message(deferred_order_gone);
                return false;
            }
            if (!update_t_certificates(order_header, order_table, order_header.id, &settled)
                || !update_d_balance(order_header, &settled))
                return false;
            // Without a fiscal slot the step counts as passed; any answer other than "ok" cancels
            // the payment.
            const QString fiscal =
                print_fiscal_check_slot ? print_fiscal_check_slot(order_header.id, "sale") : QStringLiteral("ok");
            if (fiscal != QLatin1String("ok"))
                return false;
            // Noted before the commit: if the commit itself throws, the receipt is already out and
            // has to appear in the warning below.
            settled.append("фискальный чек продажи на сумму " + amount_text(order_header.total_sum));
            transaction.commit();
            return true;
        };
        committed = steps();
    } catch (const std::exception &error) {
        // The guard has rolled back what the error left open.
        report_error(error);
        show_wait_form(error_text(error));
        show_message("Счет не оплачен! " + error_text(error));
    }
    if (committed)
        return true;
    order_header.id = id_before;
    order_header.closed = closed_before;
    order_header.sum_from_client = handed_before;
    // Reached with entries only when something outside the database went through although the
    // payment failed. The list goes both to the journal and to the screen, because it needs manual
    // work.
    if (!settled.isEmpty()) {
        const QString text = "Оплата счета на сумму " + amount_text(order_header.total_sum)
                             + " не сохранена, но уже проведено: " + settled.join("; ")
                             + ". Это нужно исправить вручную до повторной оплаты!";
        write_journal(text, 0);
        show_message(text);
    }
    enable_btn();
    return false;
}

// The change never goes below zero: 1000 handed over for a total of 850 shows 150.00, and 0 handed
// over shows 0.00 instead of -850.00.
void TFM_SALES::show_change_on_display(double handed_over)
{
    if (displ_b == 1 && show_on_display_slot)
        show_on_display_slot("Внесено:" + money(handed_over),
                             "Сдача:" + money(std::max(0.0, handed_over - order_header.total_sum)), 0);
}

// Prints what the settings ask for and then moves on to the next order. Only the bill decides the
// result; a failed ticket or receipt is reported and doesn't count.
bool TFM_SALES::after_payment(int order_id)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    if (printsubordinfastfood == 1 && print_sub_ord_slot)
        print_reported([&] { print_sub_ord_slot(order_id, db, "sub"); }, order_id, ticket_log, ticket_shown, true);
    // A bill that is switched off or has no printing slot counts as printed.
    const bool bill_printed =
        printorder != 1 || !print_order_slot
        || print_reported([&] { print_order_slot(order_id, db, false); }, order_id, bill_log, bill_shown, true);
    if (printorderpay == 1 && print_ord_pay_slot)
        print_reported([&] { print_ord_pay_slot(order_id, db, QString(), false); }, order_id, receipt_log,
                       receipt_shown, true);
    // The gift form reads the client and discount of the paid order, so it must come before
    // next_order_on_tabs.
    if (m_usegifts && order_header.gift_count == 1 && show_gift_form_slot)
        show_gift_form_slot(order_header.client_id, order_header.discount_id, order_id);
    next_order_on_tabs();
    return bill_printed;
}

// Common end of btn_payClick for success and most failures. The timer started here is stopped by
// finish_line_change as soon as a line changes.
void TFM_SALES::pay_finished()
{
    close_wait_form();
    enable_btn();
    tmr_clear_display->start();
}
