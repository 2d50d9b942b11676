#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the main window calls of the subsystems above the core. Each subsystem fills its slots once at start-up;
// a slot left empty is a feature not built here: its interface tile is shown disabled and its hook does nothing.

// --- Interface screens; each call returns once the screen has closed ---------------------------------------------

// Cashier screen (payment): full_mode true is the full cashier mode, false the hall administrator's.
extern std::function<bool(bool full_mode)> show_cash_form_slot;
// Hall map (venue) in mode "use", "create", "of" (waiter view) or "game" (timed tables); the outputs are the chosen
// table's name, id and service percent, id 0 when none was chosen.
extern std::function<bool(const QString &mode, QString &name, int &id, int &service_percent, int object_id,
                          int order_id)>
    show_object_design_slot;
// The waiter's order list (venue).
extern std::function<bool()> show_of_form_slot;
// The order screen (orders) with a new order in mode 0; answers the order's id, close_waiter as the screen closed.
extern std::function<int(int mode, bool &close_waiter)> show_sales_form_slot;
// Salon receipt registration (venue).
extern std::function<bool()> show_salon_register_form_slot;
// Kitchen screen, delivery request list, packing workplace, goods receipts (backroom).
extern std::function<void()> show_cook_form_slot;
extern std::function<bool()> show_request_list_form_slot;
extern std::function<void()> show_fasofka_form_slot;
extern std::function<void()> show_delivery_form_slot;

// --- Side menu ----------------------------------------------------------------------------------------------------

// Staff time tracking (venue), ready dishes (backroom), chat (venue), the settings window (core).
extern std::function<bool()> show_urv_form_slot;
extern std::function<void()> show_coocked_form_slot;
extern std::function<void()> show_chat_form_slot;
extern std::function<void()> show_settings_form_slot;
// The reload of a closed order for sending again (orders), from the settings window; empty: the button does nothing.
extern std::function<bool()> show_reload_order_form_slot;
// The upload of goods with their PLU codes to the Massa-K label scales, from the settings window; empty: its button
// is disabled.
extern std::function<void()> show_upload_massa_k_form_slot;
// Two texts on the customer display (payment), for the order screen and the settings window; empty: nothing shown,
// as without a display.
extern std::function<void(const QString &line1, const QString &line2, int two_rows)> show_on_display_slot;

// --- Fiscal register and plug-in settings (payment); an empty slot disables its button ------------------------

// The COM-port register's service window, modal; true only when it closes with OK.
extern std::function<bool()> show_port_fr_form_slot;
// The iKKM register's answer to the status check for the address and key ("0" ready), and the text of an answer.
extern std::function<QString(const QString &ip, const QString &apikey)> getFR_iKKMstatus_slot;
extern std::function<QString(const QString &code)> getIKKMErr_slot;
// The print-driver library's own settings dialog: its two-element result ("Error" and the text on failure); empty
// when the library or its entry is missing. The library is unloaded again on every path.
extern std::function<QStringList()> print_driver_settings_slot;
// The payment-service library's login prompt; the library keeps what is typed.
extern std::function<void()> senim_login_slot;
// The register data the online fiscal library's login dialog filled, the whole record kept in memory by payment
// (its login and password are never handed out); all texts empty when the library did not load.
struct TKassaRegisterTexts
{
    QString factory_number;
    QString ink;
    QString rnk;
    QString domain;
    QString bin;
};
extern std::function<TKassaRegisterTexts()> web_kassa_login_slot;

// --- Periodic work, threads and checks ---------------------------------------------------------------------------

// TDM_SYNC.start: starts a synchronisation run unless one is under way or this workplace may not synchronise.
extern std::function<void()> sync_start_slot;
// Fills the synchronisation slot: the timer starts runs through DM_SYNC from then on.
void register_sync_slots();
// The print-queue thread (payment): started once after the start-up, stopped by the exit.
extern std::function<void()> start_print_thread_slot;
extern std::function<void()> stop_print_thread_slot;
// Table lights of running timed sessions (venue), new delivery requests notice (backroom).
extern std::function<void()> check_posua_lights_slot;
extern std::function<void()> check_new_requests_slot;
// The order store's employee code check (orders): the employee id as text, "0" when no employee has that code.
extern std::function<QString(const QString &code)> get_pwd_emp_result_slot;
