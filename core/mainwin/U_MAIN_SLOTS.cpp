/*
 * Defines the function slots through which the main window reaches the subsystems above it, and
 * fills one of them, sync_start_slot. The others start empty and are assigned elsewhere. Calling
 * an empty std::function throws std::bad_function_call, so a caller tests the slot first, as the
 * main window's timer handler does before it starts a synchronisation run.
 */
#include "core/mainwin/U_MAIN_SLOTS.h"

#include "core/sync/U_DM_SYNC.h"

std::function<bool(bool full_mode)> show_cash_form_slot;
std::function<bool(const QString &mode, QString &name, int &id, int &service_percent, int object_id, int order_id)>
    show_object_design_slot;
std::function<bool()> show_of_form_slot;
std::function<int(int mode, bool &close_waiter)> show_sales_form_slot;
std::function<bool()> show_salon_register_form_slot;
std::function<void()> show_cook_form_slot;
std::function<bool()> show_request_list_form_slot;
std::function<void()> show_fasofka_form_slot;
std::function<void()> show_delivery_form_slot;

std::function<bool()> show_urv_form_slot;
std::function<void()> show_coocked_form_slot;
std::function<void()> show_chat_form_slot;
std::function<void()> show_settings_form_slot;
std::function<bool()> show_reload_order_form_slot;
std::function<void()> show_upload_massa_k_form_slot;
std::function<bool()> show_port_fr_form_slot;
std::function<QString(const QString &, const QString &)> getFR_iKKMstatus_slot;
std::function<QString(const QString &)> getIKKMErr_slot;
std::function<QStringList()> print_driver_settings_slot;
std::function<void()> senim_login_slot;
std::function<TKassaRegisterTexts()> web_kassa_login_slot;
std::function<void(const QString &, const QString &, int)> show_on_display_slot;

std::function<void()> sync_start_slot;
std::function<void()> start_print_thread_slot;
std::function<void()> stop_print_thread_slot;
std::function<void()> check_posua_lights_slot;
std::function<void()> check_new_requests_slot;
std::function<QString(const QString &code)> get_pwd_emp_result_slot;

void register_sync_slots()
{
    // The lambda captures nothing and looks at DM_SYNC on each call, so the slot may be filled
    // before that object exists; a timer tick without it does nothing.
    sync_start_slot = [] {
        if (DM_SYNC)
            DM_SYNC->start();
    };
}
