/*
 * Fetches a client's deposit from the back office and sorts the answer into one of the states of
 * deposit_balance.
 */
#include "payment/ClientDeposit.h"

#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/touch/WindowPresentation.h"

deposit_balance request_deposit_balance(int client_id)
{
    deposit_balance result;
    if (!DM_HTTP->check_internet_connection())
        return result;
    result.answer = DM_HTTP->postQuery("/front/php_local/get_deposit.php", {"clientid=" + QString::number(client_id)},
                                       10000);
    try {
        result.balance = string_to_float(result.answer);
    } catch (const EConvertError &error) {
        // An empty answer fails the conversion too, so the two cases are told apart only here.
        result.state = result.answer.isEmpty() ? deposit_balance::empty_answer : deposit_balance::not_a_number;
        result.error = error_text(error);
        return result;
    }
    // A zero or negative balance counts as nothing left, but the number itself stays in balance.
    result.state = result.balance <= 0 ? deposit_balance::nothing_left : deposit_balance::available;
    return result;
}
