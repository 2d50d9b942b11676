#pragma once

#include "core/mainwin/U_MAIN_SLOTS.h"   // show_on_display_slot
#include "orders/U_SALES.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>

// What order taking calls of the subsystems above it. Each subsystem fills its slots once at start-up; a slot left
// empty is a feature not built here, and its caller goes on as the comment of each slot says.

// The tariff of the table's running timed session (venue); empty: 0, no tariff, so every minute is free.
extern std::function<int(int object_id)> get_object_tarif_id_slot;

// The payment dialog (payment): true with the amounts and pay types in the header once paid; empty: false, a cancel.
extern std::function<bool(order_header_struct &header, order_table_type &table, const QString &mode, bool flag)>
    show_pay_form_slot;

// Refreshes the cashier screen after a shift opened or closed (payment); empty: nothing to refresh.
extern std::function<void()> init_cash_interface_slot;

// The total report of a shift, 0 the latest (payment): false when it could not be made; empty: no report.
extern std::function<bool(bool print, bool send, const QString &report_name, int change_id)> do_total_report_slot;

// Deletes every table status link of the hall map (venue), raising on a database error; empty: no links.
extern std::function<void()> clear_object_links_slot;

// Advances the order's delivery request to the status (backroom), on the main thread once no transaction is open
// there; the caller goes on and the outcome is shown to the user. An order without a request is left alone. Empty:
// no requests.
extern std::function<void(int order_id, int status)> set_request_status_order_slot;

// --- The order screen ---------------------------------------------------------------------------------------------

// The combo dialog for the item: true with the chosen parts, the combo's price and its quantity. Empty: false, as a
// cancelled dialog.
extern std::function<bool(int item_id, const QString &name, const order_header_struct &header,
                          complex_array_type &parts, double &price, double &quantity)>
    show_combo_form_slot;

// The materials dialog for a service line of the item worth service_price: true with the materials appended to
// parts. Empty: false, as a closed dialog.
extern std::function<bool(const order_header_struct &header, int item_id, complex_array_type &parts,
                          double service_price)>
    show_materials_form_slot;

// The global catalogue for a barcode the point does not know: true once the item was created and written locally.
// Empty: false, as a cancelled dialog.
extern std::function<bool(const QString &barcode)> check_unknown_barcode_slot;

// Fills the combo, materials and unknown-barcode slots with their dialogs.
void register_sales_dialog_slots();

// The gift certificate check of a sale (subsystem 4): true with the issued certificate's id. Empty: false.
extern std::function<bool(const QString &mode, int &t_certificate_id, int certificate_id)> check_certificate_slot;

// Empties the delivery request editor's menu array as the order screen closes (backroom); empty: no editor.
extern std::function<void()> clear_request_menu_slot;

// --- Saving and paying from the order screen (venue) -----------------------------------------------------------

// Clears the finished mark of the order's timed session once its bill is printed, raising on a database error;
// empty: nothing to clear.
extern std::function<void(int order_id)> clear_session_finished_flag_slot;
// Whether a timed session still runs at the table; empty: false, no timed tables.
extern std::function<bool(int object_id)> object_in_game_slot;
// The gift choice for the client's loyalty points: true when gifts were saved; empty: false, no gifts.
extern std::function<bool(int client_id, int discount_id, int order_id)> show_gift_form_slot;

// --- The order's documents (payment), read on the caller's connection: the main one, or a worker's own -----------

// The bill; a failure is shown to the user. Empty: nothing printed.
extern std::function<bool(int order_id, const QSqlDatabase &con, bool print_note)> print_order_slot;
// The receipt of the paid order, point_inf the points written off (usually empty); raises what fails. Empty: nothing
// printed.
extern std::function<bool(int order_id, const QSqlDatabase &con, const QString &point_inf, bool print_note)>
    print_ord_pay_slot;
// The pre-payment receipt of the order; a failure is shown to the user. Empty: nothing printed.
extern std::function<bool(int order_id, const QSqlDatabase &con)> printPrepay_slot;

// --- Order operations -----------------------------------------------------------------------------------------

// Label printing (backroom); empty: its button in the order operations menu is disabled.
extern std::function<void()> show_print_sticker_form_slot;

// Links the order to its table on the hall map (venue) in that mode: false when refused (shown), raising on a
// database error; empty: true, no hall map.
extern std::function<bool(int object_id, int order_id, int mode)> set_object_order_link_slot;

// Registers the saved order's fiscal check (payment) for the operation ("sale", "return"): "ok" when registered;
// empty: "ok", no fiscal register.
extern std::function<QString(int order_id, const QString &operation)> print_fiscal_check_slot;

// What the refund takes of the back office's discount card valid for this point (venue): false without such a
// card; empty: no card.
extern std::function<bool(int discount_id, int &use_position_discount, int &use_sum_discount, double &sum_value)>
    get_discount_inf_slot;
// The kitchen tickets ("sub") or refusal tickets ("unsub") of the order's lines not yet sent to their kitchens; a
// failure is shown to the user. Empty: nothing printed.
extern std::function<bool(int order_id, const QSqlDatabase &con, const QString &type_)> print_sub_ord_slot;

// One line of a warehouse request document, every value already as its printed text.
struct doc_request_line {
    QString item_name;
    QString count;
    QString price;
    QString summa;
};
using doc_request_table = QVector<doc_request_line>;

// The warehouse request document numbered by the back office (payment), raising what fails. Empty: nothing printed.
extern std::function<void(const QString &req_num, const QString &client_name, const doc_request_table &lines,
                          const order_header_struct &header)>
    print_doc_request_slot;

// --- Clients, tables, gifts and bookings (venue) -------------------------------------------------------------------

// The client picker: the client of client_id (> 0) without the list, else the card of bar_code, else the list; true
// with the chosen client and card. Empty: false, as a cancelled picker.
extern std::function<bool(int client_id, const QString &bar_code, client_struct &client, discount_struct &discount)>
    select_client_slot;
// Whether the table has an open order linked on the hall map; empty: false.
extern std::function<bool(int object_id)> object_has_orders_slot;
// The client's loyalty points, raising what fails; empty: 0.
extern std::function<int(int client_id)> get_client_points_slot;
// The booking journal in that mode ("bs" the salon's); empty: nothing opens.
extern std::function<void(const QString &mode)> show_journal_form_slot;
