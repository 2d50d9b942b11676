// The order store: payment, pre-payment, the sum check, the printed mark and the stock write-off.
#include "orders/U_WORK_BASE.h"

#include "core/base/MainThread.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace {

// The share of a split payment: 0 for the point's cash type, 1 for its card type, -1 for any other.
int pay_type_group(int id_pay, int cash_type, int card_type)
{
    // Cash is tested first and wins if the point uses one id for both. The result goes into the
    // isgroup column of t_order_price_type.
    if (id_pay == cash_type)
        return 0;
    return id_pay == card_type ? 1 : -1;
}

QString pay_type_name(const QSqlDatabase &db, int id_pay)
{
    return first_text(db, "SELECT name FROM s_types_of_payment WHERE id=?", {id_pay});
}

// The screen log gets the error, the cashier the message, on the main thread whichever thread failed.
void report_on_main_thread(const QString &text, const std::exception &error)
{
    // The log is written on the failing thread, and only the message is handed over. The lambda
    // refers to text by reference, so this relies on run_on_main_thread having finished with it
    // before it returns.
    report_error(text + " ", error);
    run_on_main_thread([&text] { show_message(text); });
}

}

// Writes in the caller's transaction and leaves the commit to the caller. The order row is updated
// first, then come the shares of a split payment, the journal entry and, for a discount, the
// message to the manager. Values of closed other than 1 touch only sumfromclient, so the order
// stays open.
bool TDM_WORK_BASE::pay_order(const order_header_struct &header, int closed)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    set_format_settings();
    try {
        if (closed == 1)
            run_query(db,
                      "UPDATE d_order SET dtclose=NOW(),paymentid=?,emp_pay=?,closed=1,sumfromclient=? WHERE id=?",
                      {header.payment_id, current_emp_id, header.sum_from_client, header.id});
        else
            run_query(db, "UPDATE d_order SET sumfromclient=? WHERE id=?", {header.sum_from_client, header.id});
        const QString idout = get_id_out_by_id(header.id, "d_order");
        // A payment id of 0 marks a split payment, whose types and sums are in header.payTypes;
        // any other id is the single type that paid the whole order.
        if (header.payment_id != 0) {
            write_journal("Оплата счета №" + idout + "\r\nТип оплаты:" + pay_type_name(db, header.payment_id)
                              + "\r\nИтого:" + amount_text(header.total_sum) + "\r\nОт клиента:"
                              + amount_text(header.sum_from_client),
                          jt_pay);
        } else {
            // The order row has already been updated by now, and this exit does not roll back. The
            // caller must drop its transaction on false, as prePayOrder does through its guard.
            if (header.payTypes.isEmpty()) {
                show_message("Список смешанных типов оплаты пуст!");
                return false;
            }
            // If the point has no row, both types stay 0 and each share with a nonzero id is
            // stored with group -1.
            QSqlQuery point = run_query(db, "SELECT cashid,slipid FROM s_automated_point WHERE id=?", {point_id});
            const bool known = point.next();
            const int cash_type = known ? point.value(0).toInt() : 0;
            const int card_type = known ? point.value(1).toInt() : 0;
            // Prepared once and run for each share, so a payment split three ways adds three rows
            // under the same order id.
            TPreparedStatement insert(db, "INSERT INTO t_order_price_type (isgroup,orderid,pricetypeid,sum,sum_client) "
                                          "VALUES (?,?,?,?,?)");
            QString entries;
            for (const pay_type_sum &share : header.payTypes) {
                insert.run({pay_type_group(share.id_pay, cash_type, card_type), header.id, share.id_pay,
                            share.sum_pay, share.cash_pay});
                entries += "Тип оплаты:" + pay_type_name(db, share.id_pay) + " Сумма:" + amount_text(share.sum_pay);
            }
            write_journal("Оплата счета №" + QString::number(header.id) + "\r\n" + entries + "От клиента:"
                              + amount_text(header.sum_from_client) + "\r\n",
                          jt_pay);
        }
        // The sum before the discount is rebuilt by adding the discount back: 900 to pay with 100
        // off is reported as a check of 1000. This applies to both modes. A failed insert of the
        // message is caught in addNewManageMsg and does not undo the payment.
        if (header.discount_percent > 0 && header.total_sum > 0)
            addNewManageMsg("Счет № " + idout + ";" + " Продажа со скидкой - "
                            + first_text(db, "SELECT name FROM s_clients WHERE id=?", {header.client_id}, "<LOST>")
                            + ";" + " Сумма чека:" + amount_text(header.total_sum + header.discount_sum) + ";"
                            + " Сумма скидки:" + amount_text(header.discount_sum) + ";" + " Сотрудник:"
                            + current_emp_name + ";" + date_time_to_str(QDateTime::currentDateTime()));
    } catch (const std::exception &error) {
        roll_back_and_report("Ошибка выполнения запроса при оплате счета! ", error);
        return false;
    }
    return true;
}

// Refuses an order that is paid, printed or already pre-paid, then loads it, shows the payment
// form and writes the result. The three checks read the record passed in, not the database.
bool TDM_WORK_BASE::prePayOrder(const QSqlRecord &query_order)
{
    if (query_order.isEmpty()) {
        show_message("Выберите счет...");
        return false;
    }
    const double prepaid = query_order.value("sumfromclient").toDouble();
    if (query_order.value("closed").toInt() == 1) {
        show_message("Счет оплачен!");
        return false;
    }
    if (query_order.value("printed").toInt() == 1) {
        show_message("Счет распетан!");
        return false;
    }
    // Only whole units count as a pre-payment: 0.99 is cut to 0 and passes, 1.00 is refused.
    if (std::trunc(prepaid) > 0) {
        show_message("Счет предоплачен! Сумма предоплаты \"" + amount_text(prepaid) + "\"");
        return false;
    }
    order_header_struct header;
    order_table_type lines;
    const int order_id = query_order.value("order_id").toInt();
    try {
        if (!load_order_header(order_id, header, QString(), false)) {
            show_message("Произошла непредвиденная ошибка при загрузке шапки счета.");
            return false;
        }
        load_order_table(order_id, QString(), lines);
    } catch (const std::exception &error) {
        report_and_show("Произошла непредвиденная ошибка при загрузке шапки счета. ", error);
        return false;
    }
    // A missing slot is treated like a form that was cancelled. The form runs before the
    // transaction below is opened, so no transaction of this method waits while the cashier
    // decides.
    if (header.id == 0 || !show_pay_form_slot || !show_pay_form_slot(header, lines, "prePay", false))
        return false;
    try {
        TTransaction transaction(DM_BASE->dbConnect());
        // check_sum reads on the same connection after the write, so a mismatch leaves without the
        // commit and the guard takes the pre-paid sum back.
        if (!pay_order(header, 2) || !check_sum(header.id))
            return false;
        transaction.commit();
    } catch (const std::exception &error) {
        // The guard has rolled back; the database module has said why.
        write_screen_log(error_text(error));
        return false;
    }
    // Printing comes after the commit, so a receipt is printed only for a pre-payment that is
    // stored.
    if (printPrepay_slot)
        printPrepay_slot(header.id, DM_BASE->dbConnect());
    return true;
}

bool TDM_WORK_BASE::check_sum(int order_id, const QString &type_)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    try {
        // A missing header counts as 0, and so does the NULL that SUM gives for an order without
        // lines.
        QSqlQuery header =
            run_query(db, "SELECT totalsum,idout FROM " + order_header_table(type_) + " WHERE id=?", {order_id});
        const bool found = header.next();
        const double header_total = found ? header.value(0).toDouble() : 0;
        const QString idout = found ? header.value(1).toString() : QString();
        // Parts of a combo carry their line's id in parentid and are left out, otherwise they
        // would be counted on top of that line.
        QSqlQuery lines =
            run_query(db, "SELECT SUM(salesum) FROM " + order_line_table(type_) + " WHERE orderid=? AND parentid=0",
                      {order_id});
        const double lines_total = lines.next() ? lines.value(0).toDouble() : 0;
        // In cents, so that 1.00 apart passes whatever the sums' binary rounding.
        if (cents(std::fabs(header_total - lines_total)) <= 1.0)
            return true;
        show_message("Сумма табличной части (" + amount_text(lines_total) + ") и шапки (" + amount_text(header_total)
                     + ") счета № " + idout + " не совпадает!");
        return false;
    } catch (const std::exception &error) {
        const QString sqlite_note =
            is_sqlite(db) ? QStringLiteral("Возможно, потеряна часть данных из-за использования SQLLite\n\r")
                          : QString();
        show_message("Ошибка при сравнении суммы шапки и табличной части счета... \n\r" + sqlite_note
                     + error_text(error));
        return false;
    }
}

// Works on the connection passed in rather than on dbConnect, because a Qt connection may be used
// only in the thread that made it.
bool TDM_WORK_BASE::set_printed_order(int order_id, const QSqlDatabase &con)
{
    try {
        // The mark first: an upload that read the order before it is refused by the raised count.
        run_query(con, "UPDATE d_order SET printed=1 WHERE id=?", {order_id});
        raise_upload_count(con, order_id);
    } catch (const std::exception &error) {
        report_on_main_thread("Произошла ошибка при установке флага \"Распечатан\"", error);
        return false;
    }
    // Kept apart from the first step: when the delivery status fails, the printed mark stands and
    // the answer is still true.
    try {
        if (set_request_status_order_slot)
            set_request_status_order_slot(order_id, 2);
    } catch (const std::exception &error) {
        report_on_main_thread("Произошла ошибка при установке флага статуса счета в модуле \"Доставка\"", error);
    }
    return true;
}

void TDM_WORK_BASE::conduct_order(const order_table_type &table)
{
    // Without a warehouse the point keeps no stock.
    if (warehouseid == 0)
        return;
    const QSqlDatabase db = DM_BASE->dbConnect();
    // Only the stock row with the lowest id for the item in this warehouse is looked at.
    TPreparedStatement stock(db, "SELECT id,quantity FROM temp_remains WHERE item_id=? AND warehouseid=? "
                                 "ORDER BY id LIMIT 1");
    TPreparedStatement write_off(db, "UPDATE temp_remains SET quantity=quantity-? WHERE id=?");
    for (const order_table_struct &line : table) {
        QSqlQuery &row = stock.run({line.item_id, warehouseid});
        // Items without a stock row, or with nothing left in it, are passed over. Otherwise the
        // whole count comes off the one row: 5 less 2 leaves 3, and 2 less 3 leaves -1, after
        // which later sales skip it.
        if (!row.next() || row.value(1).toDouble() <= 0)
            continue;
        const int row_id = row.value(0).toInt();
        // The id is copied out first, since the values cannot be read after finish; closing the
        // read then frees the row for the update.
        row.finish();
        write_off.run({line.count, row_id});
    }
}
