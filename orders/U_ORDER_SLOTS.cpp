/*
 * Defines the storage behind the slots declared extern in the header, so order taking can call
 * other subsystems without linking to their code by name. Each slot starts empty and works only
 * after a subsystem assigns a function to it. Calling an empty std::function throws
 * std::bad_function_call, so a caller tests the slot first and otherwise takes the fallback stated
 * in the header.
 */
#include "orders/U_ORDER_SLOTS.h"

// Assign slots from code running after start-up, not from another file's static initialiser,
// because initialisation order between source files is not fixed.
std::function<int(int object_id)> get_object_tarif_id_slot;
std::function<bool(order_header_struct &, order_table_type &, const QString &, bool)> show_pay_form_slot;
std::function<void()> init_cash_interface_slot;
std::function<bool(bool, bool, const QString &, int)> do_total_report_slot;
std::function<void()> clear_object_links_slot;
std::function<void(int, int)> set_request_status_order_slot;

std::function<bool(int, const QString &, const order_header_struct &, complex_array_type &, double &, double &)>
    show_combo_form_slot;
std::function<bool(const order_header_struct &, int, complex_array_type &, double)> show_materials_form_slot;
std::function<bool(const QString &)> check_unknown_barcode_slot;
std::function<bool(const QString &, int &, int)> check_certificate_slot;
std::function<void()> clear_request_menu_slot;

std::function<void(int)> clear_session_finished_flag_slot;
std::function<bool(int)> object_in_game_slot;
std::function<bool(int, int, int)> show_gift_form_slot;

// A Qt database connection belongs to the thread that opened it, hence the con parameter.
std::function<bool(int, const QSqlDatabase &, bool)> print_order_slot;
std::function<bool(int, const QSqlDatabase &, const QString &, bool)> print_ord_pay_slot;
std::function<bool(int, const QSqlDatabase &)> printPrepay_slot;

std::function<void()> show_print_sticker_form_slot;
std::function<bool(int object_id, int order_id, int mode)> set_object_order_link_slot;
// Success is the text "ok"; a non-empty answer alone proves nothing.
std::function<QString(int order_id, const QString &operation)> print_fiscal_check_slot;
std::function<bool(int, int &, int &, double &)> get_discount_inf_slot;
std::function<bool(int, const QSqlDatabase &, const QString &)> print_sub_ord_slot;
std::function<void(const QString &, const QString &, const doc_request_table &, const order_header_struct &)>
    print_doc_request_slot;

std::function<bool(int, const QString &, client_struct &, discount_struct &)> select_client_slot;
std::function<bool(int)> object_has_orders_slot;
std::function<int(int)> get_client_points_slot;
std::function<void(const QString &)> show_journal_form_slot;
