// The back-office settlements of a payment: certificates and the client's deposit.
#include "orders/OrderSettlements.h"

#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/OrderStoreSupport.h"

#include <QSqlQuery>

namespace {

const QString certificates_script = QStringLiteral("/front/php_local/update_t_certificates.php");
const QString deposit_script = QStringLiteral("/front/php_local/set_deposit.php");
constexpr int settlement_time_out = 10000;

// Only the first line of an answer decides, trimmed, so "ok" followed by a carriage return or
// further lines still reads as "ok". An empty answer gives an empty text, which equals neither
// "ok" nor "001" and so counts as not accepted.
QString first_line(const QString &answer)
{
    return answer.section('\n', 0, 0).trimmed();
}

// Must have returned true before any post: the posting code uses DM_HTTP without checking the
// pointer, and this is where it is checked.
bool signed_in()
{
    return DM_HTTP && DM_HTTP->auth(DM_BASE->dbConnect());
}

// The certificate post of that operation; the back office answers "001" when it accepted it.
QString post_certificates(const QString &type, const QString &ids, int order_id, const QString &created)
{
    // The order id and its creation text are joined without a separator, so for order 57 the value
    // is 57 directly followed by the year. Both halves together form the key.
    return DM_HTTP->postQuery(certificates_script,
                              {"type=" + type, "t_certificate_id=" + ids,
                               "order_id=" + QString::number(order_id) + created},
                              settlement_time_out);
}

// Whether the order's discount card takes part in the deposit system for an order paid with or without a bill.
bool card_takes_part(const order_header_struct &header)
{
    // The printed mark picks the flag: 1 reads the first column, any other value the second. An
    // order whose discount_id has no row, an order not closed with 1 and a NULL flag all mean that
    // the card does not take part.
    QSqlQuery card = run_query(DM_BASE->dbConnect(),
                               "SELECT useCumulativeSystemInCafe,useCumulativeSystemInFastFood FROM s_discount "
                               "WHERE id=?",
                               {header.discount_id});
    if (!card.next() || header.closed != 1)
        return false;
    return header.printed == 1 ? card.value(0).toInt() == 1 : card.value(1).toInt() == 1;
}

// Asks the back office first and lowers the local deposit only after its "ok". The local update
// can be rolled back with the caller's transaction, the accepted post cannot, so the opposite
// order would gain nothing.
bool write_off_deposit(const order_header_struct &header, double amount, QStringList *settled)
{
    if (!signed_in()) {
        show_message("Для списания депозита у клиента нужен интернет..");
        return false;
    }
    if (!card_takes_part(header)) {
        show_message("Клиент не участвует в депозитной системе...");
        return false;
    }
    const QString value = amount_text(amount);
    // order_id goes out as 0; the order is named by idlink instead, its id directly followed by
    // its creation text.
    const QString answer = DM_HTTP->postQuery(
        deposit_script,
        {"employee_id=" + QString::number(header.employee_id), "client_id=" + QString::number(header.client_id),
         "order_id=0", "wpid=" + QString::number(workplace_id),
         "idlink=" + QString::number(header.id) + order_creation_text(header.id), "value=" + value},
        settlement_time_out);
    if (first_line(answer) != QLatin1String("ok")) {
        // A refused write-off stops the payment: the cashier must know it was the deposit.
        show_message(answer.isEmpty() ? QStringLiteral("Ошибка при списании баланса у клиента...")
                                      : "Ошибка при списании баланса у клиента... " + answer);
        return false;
    }
    // Noted before the local update: if that statement raises, the caller's list already names the
    // write-off the back office has accepted.
    if (settled)
        settled->append("списание депозита клиента на сумму " + value);
    run_query(DM_BASE->dbConnect(), "UPDATE d_balance_total SET deposit=deposit-? WHERE clientid=?",
              {amount, header.client_id});
    return true;
}

}

// Both dialects must give the same text, because post_certificates and write_off_deposit append it
// to the order id; a different format would change the keys sent.
QString order_creation_text(int order_id)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    return first_text(db,
                      is_sqlite(db) ? QStringLiteral("SELECT datetime(creationdt) FROM d_order WHERE id=?")
                                    : QStringLiteral("SELECT date_format(creationdt,'%Y-%m-%d %H:%i:%s') FROM d_order "
                                                     "WHERE id=?"),
                      {order_id});
}

// Works in two independent stages: the sale of certificates only shows its problems, while the use
// of one decides the result.
bool update_t_certificates(const order_header_struct &header, const order_table_type &lines, int order_id,
                           QStringList *settled)
{
    // Each id is followed by ";", so lines with certificates 12 and 15 give "12;15;". The text
    // stays empty when no line carries a certificate, and then the sale stage contacts nobody.
    QString sold;
    for (const order_table_struct &line : lines)
        if (line.certificate_id > 0)
            sold += QString::number(line.certificate_id) + ";";
    if (!sold.isEmpty()) {
        if (signed_in()) {
            const QString answer = post_certificates("sale", sold, order_id, order_creation_text(order_id));
            if (first_line(answer) == QLatin1String("001")) {
                if (settled)
                    settled->append("продажа сертификатов " + sold);
            } else {
                show_message(answer);
            }
        } else {
            show_message("Невозможно продать сертификат без подключения к интернету!");
        }
    }
    if (header.use_certificates != 1)
        return true;
    // Asked again here because the sale stage may have been skipped or may have failed to sign in.
    if (!signed_in()) {
        show_message("Невозможно оплатить счет, который использует сертификат без подключения к интернету!");
        return false;
    }
    const QString used = QString::number(header.t_certificate_id);
    const QString answer = post_certificates("use", used, order_id, order_creation_text(order_id));
    if (first_line(answer) != QLatin1String("001")) {
        show_message(answer);
        return false;
    }
    if (settled)
        settled->append("использование сертификата " + used);
    return true;
}

// A payment_id other than 0 is one pay type for the whole order, so total_sum is written off if
// that type is the deposit. With 0 the payment is split and the stored rows of t_order_price_type
// give the shares.
bool update_d_balance(const order_header_struct &header, QStringList *settled)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    const QString id = QString::number(header.id);
    // The fallback makes a NULL pay type read as 0, the same as a split payment. A mismatch is
    // only shown and journalled; the header's payment_id still decides what follows.
    const QString stored = first_text(db, "SELECT paymentid FROM d_order WHERE id=?", {header.id}, "0");
    if (stored.toInt() != header.payment_id) {
        const QString text = "Ошибка проверки типа оплаты на роль депозита! Счет № " + id + ", Тип оплаты входящий "
                             + QString::number(header.payment_id) + "," + " Тип оплаты в базе " + stored;
        show_message(text);
        write_journal(text, 0);
    }
    if (header.payment_id != 0)
        return !is_cumulative_type_pay(header.payment_id) || write_off_deposit(header, header.total_sum, settled);
    // Each part is coalesced on its own, since one NULL would make the whole sum NULL: 300 with a
    // NULL sum_client stays 300.
    QSqlQuery shares = run_query(db, "SELECT pricetypeid,COALESCE(sum,0)+COALESCE(sum_client,0) FROM t_order_price_type WHERE orderid=? "
                                     "ORDER BY id",
                                 {header.id});
    const int deposit_type = get_cumulative_type_pay();
    QVector<double> deposit_shares;
    // The shares are all read before the first write-off runs its own statements on this
    // connection. Each is then posted separately: with 200 and 100, a refusal of the 100 returns
    // false while the accepted 200 remains in settled.
    while (shares.next())
        if (shares.value(0).toInt() == deposit_type)
            deposit_shares << shares.value(1).toDouble();
    // The first refused share ends the payment: writing off the others would only add to what must be put right.
    for (double share : deposit_shares)
        if (!write_off_deposit(header, share, settled))
            return false;
    // Also reached when the split holds no deposit share, in which case nothing was posted.
    return true;
}

void sign_in_before_settlements(const order_header_struct &header, const order_table_type &lines)
{
    const int deposit_type = get_cumulative_type_pay();
    bool needed = header.use_certificates == 1 || header.payment_id == deposit_type;
    for (const order_table_struct &line : lines)
        needed = needed || line.certificate_id > 0;
    // The split counts only when payment_id is 0. It is judged from the header's payTypes, whereas
    // update_d_balance reads the stored rows, so the two need to agree for the early sign-in to
    // happen.
    for (const pay_type_sum &share : header.payTypes)
        needed = needed || (header.payment_id == 0 && share.id_pay == deposit_type);
    // The result is dropped on purpose: a failed sign-in does not stop the payment here, because
    // the settlement that needs it signs in again and reports the failure itself.
    if (needed)
        signed_in();
}

int get_cumulative_type_pay()
{
    QSqlQuery point =
        run_query(DM_BASE->dbConnect(), "SELECT cumulativeTypePay FROM s_automated_point WHERE id=?", {point_id});
    if (!point.next() || point.value(0).isNull())
        return -1;
    return point.value(0).toInt();
}

// The test against -1 keeps a pay type id of -1 from matching a point that has no deposit type.
// The setting is read from the database on each call.
bool is_cumulative_type_pay(int pay_type_id)
{
    const int deposit_type = get_cumulative_type_pay();
    return deposit_type != -1 && deposit_type == pay_type_id;
}
