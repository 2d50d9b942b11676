/*
 * Takes payment for one order as two library calls, the second fed from the first one's answer.
 * Each entry function fills a payment_library with its load result, both calls, the first call's
 * parameters and the step between them. pay_through then walks that sequence the same way for
 * either library and stops at the first error, so the order header is written only after the
 * second call has succeeded.
 */
#include "payment/LibraryPayments.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_WORK_BASE.h"
#include "payment/UPOS_Terminal_type.h"
#include "payment/USenim_type.h"
#include "payment/U_DM_PRINT.h"

#include <QUrl>

#include <functional>

namespace {

using library_call = std::function<QStringList(const QStringList &)>;

struct payment_library
{
    QString entry;               // the pay-type list's entry, named in the error text
    bool loaded;
    library_call parser;
    library_call payd;
    QStringList params;          // Parser's parameters
    // Payd's parameters from Parser's and its answer, after what must happen between the two calls.
    std::function<QStringList(const QStringList &params, const QStringList &parsed)> between;
};

constexpr int failure_message_ms = 10500;

bool failed(const payment_library &library, const QStringList &result)
{
    // Needs an answer of at least two texts: the first is compared with the word Error, the second
    // is the message to show.
    if (result.at(0) != "Error")
        return false;
    write_screen_log("Произошла ошибка при оплате через " + library.entry + "! " + result.at(1));
    show_message(result.at(1), QString(), true, failure_message_ms);
    return true;
}

bool pay_through(const payment_library &library, order_header_struct &header)
{
    if (!library.loaded)
        return false;
    const QStringList parsed = library.parser(library.params);
    if (failed(library, parsed))
        return false;
    const QStringList paid = library.payd(library.between(library.params, parsed));
    if (failed(library, paid))
        return false;
    header.payment_id = slip_id;
    show_message(paid.at(1));
    return true;
}

}

bool pay_through_smart_pos(order_header_struct &header)
{
    const bool loaded = load_pos_terminal_dll(program_dir + "/POS_Terminal.dll");
    // The braces fill payment_library by position, so their order must follow the order of its
    // fields.
    return pay_through({"Smart POS Terminal", loaded, pos_terminal_parser, pos_terminal_payd,
                        {smartpay_token, amount_text(header.total_sum), QUrl(cloud_base_url()).host()},
                        [](const QStringList &params, const QStringList &parsed) {
                            // The QR code is printed before Payd is called. It takes Parser's
                            // second text and the amount, while Payd gets the token and Parser's
                            // first text.
                            DM_PRINT->print_qrcode(parsed.at(1), params.at(1));
                            return QStringList{params.at(0), parsed.at(0)};
                        }},
                       header);
}

bool pay_through_senim(order_header_struct &header)
{
    const bool loaded = load_senim_dll(program_dir + "/Senim.dll");
    // The order's number is fetched only for a loaded library; otherwise pay_through returns
    // before it reads the empty list.
    const QStringList params =
        loaded ? QStringList{DM_WORK_BASE->get_id_out("d_order"), amount_text(header.total_sum)} : QStringList();
    return pay_through({"Senim", loaded, senim_parser, senim_payd, params,
                        [](const QStringList &params, const QStringList &parsed) {
                            return QStringList{parsed.at(1), params.at(1)};
                        }},
                       header);
}
