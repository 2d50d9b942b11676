/*
 * Carries one listed order through its payment, with the commit in pay_in_transaction as the
 * dividing line. Before it, a refusal or an error ends in false and the database work of the
 * transaction is rolled back; after it, the order counts as paid and a failing follow-up is only
 * logged and shown. One header object, loaded in pay_listed_order, goes through the dialog, the
 * transaction and the follow-up steps. The functions named *_slot are optional hooks, tested
 * before each call.
 */
#include "payment/CashPayment.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_SELECT_EMPLOYEE.h"
#include "orders/OrderSettlements.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

const QString check_fiscal_register = QStringLiteral("Проверьте последний чек на ФР перед повторной оплатой!");

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// A question about an order without an employee: false when the payment must end.
bool settle_employee(const cash_order_row &row)
{
    // The payment ends only if the cashier declines the question or the chosen employee cannot be
    // saved.
    if (row.employee_id != 0)
        return true;
    if (!show_message("За данным счетом сотрудник не закреплен! Хотите выбрать сотрудника?", "dlg"))
        return false;
    int employee_id = 0;
    QString name;
    // Leaving the selection without an employee is no refusal: the payment goes on and the order
    // stays without one.
    if (!select_employee(employee_id, name) || employee_id == 0)
        return true;
    try {
        // This is saved at once, outside the payment's transaction, so the employee stays on the
        // order even if the payment fails later.
        write_order_employee(row.order_id, employee_id);
    } catch (const std::exception &error) {
        report_error(error);
        show_message("Не удалось закрепить сотрудника \"" + name + "\" за выбранным счетом!\r\n" + error_text(error));
        return false;
    }
    return true;
}

// The order is still unpaid as the transaction sees it; a payment elsewhere since the list was read ends this one.
bool still_unpaid(int order_id)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    // FOR UPDATE holds the order's row until the transaction ends, so a second workstation paying
    // the same order waits here and then reads closed as 1. SQLite has no such clause, so it is
    // left out there.
    const QString statement = QStringLiteral("SELECT closed FROM d_order WHERE id=?")
                              + (is_sqlite(db) ? QString() : QStringLiteral(" FOR UPDATE"));
    QSqlQuery query = run_query(db, statement, {order_id});
    if (query.next() && query.value(0).toInt() == 1) {
        show_message("Счет оплачен!");
        return false;
    }
    return true;
}

// Locks the order again; a failure is shown and the order stays as it is.
void relock(const cash_order_row &row)
{
    // The error stops here, so that pay_listed_order can still finish with its own false.
    try {
        write_order_lock(row, false);
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
    }
}

// Runs one step that follows the committed payment; its failure is shown and the payment stays.
template <typename Step> void after_commit(const QString &failure, Step step)
{
    // Wrapping each step on its own keeps one failure from skipping the steps after it. The
    // failure text is put in front of the error and may be empty.
    try {
        step();
    } catch (const std::exception &error) {
        report_error(failure, error);
        show_message(failure + error_text(error));
    }
}

// The transaction of the payment; true once committed.
bool pay_in_transaction(order_header_struct &header, const order_table_type &lines)
{
    // Both variables stand outside the try block because the catch needs them. The settlement
    // calls note in settled what they have already carried out, which a rollback of the database
    // does not undo.
    QStringList settled;
    bool fiscal_done = false;
    try {
        // Signing in comes before the transaction is opened, so no row is locked while it runs.
        sign_in_before_settlements(header, lines);
        TTransaction transaction(DM_BASE->dbConnect());
        // Leaving by return false drops the uncommitted transaction, which rolls it back, here and
        // at the returns below.
        if (!still_unpaid(header.id) || !DM_WORK_BASE->pay_order(header, 1))
            return false;
        header.closed = 1;
        // The order matters: the chain stops at the first false, so the certificates and the
        // balance are touched only after the sum check has passed.
        if (!DM_WORK_BASE->check_sum(header.id) || !update_t_certificates(header, lines, header.id, &settled)
            || !update_d_balance(header, &settled))
            return false;
        // The fiscal check comes last before the commit because paper cannot be rolled back.
        // Without a print hook the step counts as "ok".
        const QString fiscal =
            print_fiscal_check_slot ? print_fiscal_check_slot(header.id, "sale") : QStringLiteral("ok");
        if (fiscal != QLatin1String("ok"))
            return false;
        // From here only the commit can still fail, so in the catch this flag means that a check
        // was printed for a payment that was not saved. The cashier is then told to look at the
        // register before paying again.
        fiscal_done = true;
        transaction.commit();
        return true;
    } catch (const std::exception &error) {
        // The guard has rolled back what the error left open.
        report_error(error);
        QString text = "Счет не оплачен! " + error_text(error);
        if (fiscal_done) {
            write_local_log("Оплата счета #" + QString::number(header.id)
                            + " не сохранена после фискального чека: " + error_text(error));
            text += "\r\n" + check_fiscal_register;
        }
        if (!settled.isEmpty())
            text += "\r\nУже проведено: " + settled.join("; ") + ". Это нужно исправить вручную до повторной оплаты!";
        show_message(text);
        return false;
    }
}

void after_payment(const order_header_struct &header)
{
    const int order_id = header.id;
    after_commit(QString(), [&] {
        if (set_request_status_order_slot)
            set_request_status_order_slot(order_id, 3);
    });
    after_commit(QString(), [&] { add_strange_action(sa_paid, order_id, 0, header.total_sum); });
    // The change is never shown below zero: 1000 given for 850 shows "150.00", while 500 given for
    // 850 shows "0.00".
    if (displ_b == 1 && show_on_display_slot)
        show_on_display_slot("Внесено:" + money(header.sum_from_client),
                             "Сдача:" + money(std::max(0.0, header.sum_from_client - header.total_sum)), 0);
    if (useTableDesign == 1 && set_object_order_link_slot)
        after_commit("Ошибка при установке статуса объекту!", [&] {
            set_object_order_link_slot(header.object_id, order_id, 0);
        });
    if (printorderpay == 1 && print_ord_pay_slot) {
        // Printing has its own catch instead of after_commit, because its failure goes to the
        // screen log together with the order's number.
        try {
            print_ord_pay_slot(order_id, DM_BASE->dbConnect(), QString(), false);
        } catch (const std::exception &error) {
            write_screen_log("Счет был сохранен, но произошла ошибка при печати счета об оплате! #"
                             + QString::number(order_id) + "\r\n" + error_text(error));
            show_message("Счет был сохранен! Но произошла ошибка при печати счета об оплате!\r\n" + error_text(error));
        }
    }
}

}

bool pay_listed_order(const cash_order_row &row)
{
    // These checks use the list row, which may be out of date; still_unpaid asks the database
    // again inside the transaction.
    if (row.closed == 1) {
        show_message("Счет оплачен!");
        return false;
    }
    if (row.printed != 1) {
        show_message("Счет не распечатан!");
        return false;
    }
    if (!settle_employee(row))
        return false;
    // Remembers that this call took the printed mark off, so the exit below locks again only what
    // was unlocked here.
    bool unlocked = false;
    if (loyalty_plg) {
        try {
            write_order_lock(row, true);
            unlocked = true;
        } catch (const std::exception &error) {
            report_error(error);
            show_message("Произошла непредвиденная ошибка при разблокировки счета.");
            return false;
        }
    }
    order_header_struct header;
    order_table_type lines;
    bool paid = false;
    try {
        if (load_order_header(row.order_id, header, QString(), false)) {
            load_order_table(row.order_id, QString(), lines);
            if (displ_b == 1 && show_on_display_slot)
                show_on_display_slot("Сумма к оплате:", money(row.total_sum), 0);
            // Evaluated from left to right: a loaded header, an existing payment dialog, the
            // cashier's confirmation and then the transaction. The first one that fails leaves
            // paid false.
            paid = header.id != 0 && show_pay_form_slot && show_pay_form_slot(header, lines, "pay", false)
                   && pay_in_transaction(header, lines);
        } else {
            show_message("Произошла непредвиденная ошибка при загрузке шапки счета.");
        }
    } catch (const std::exception &error) {
        report_error(error);
        show_message("Произошла непредвиденная ошибка при загрузке шапки счета. " + error_text(error));
    }
    // A failed load, a dialog that was left, a refused transaction and a caught error all meet
    // here, which is why none of them returns earlier.
    if (!paid) {
        if (unlocked)
            relock(row);
        return false;
    }
    after_payment(header);
    return true;
}
