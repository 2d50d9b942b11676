/*
 * Points the slots used by the main window and order taking at the venue's functions, so those
 * callers reach the venue windows through a slot. Registering the venue slots ends by registering
 * the client slots, so one call at start-up fills both groups. A function whose arguments already
 * fit is assigned directly, while a lambda reorders arguments or unpacks a result struct for the
 * others.
 */
#include "venue/U_VENUE_SLOTS.h"

#include "core/mainwin/U_MAIN_SLOTS.h"
#include "orders/U_ORDER_SLOTS.h"
#include "payment/TillMoney.h"
#include "venue/HallMapLinks.h"
#include "venue/HallMapSessions.h"
#include "venue/U_FM_CERTIFICATE_CHECK.h"
#include "venue/U_FM_GIFT.h"
#include "venue/U_FM_JOURNAL.h"
#include "venue/U_FM_OBJECT_DESIGN.h"
#include "venue/U_FM_SALON_REGISTER.h"
#include "venue/U_FM_SELECT_CLIENT.h"
#include "venue/U_FM_URV.h"
#include "venue/U_OF.h"
#include "venue/U_FM_CHAT.h"

void register_venue_slots()
{
    show_urv_form_slot = show_urv_form;
    show_salon_register_form_slot = show_salon_register_form;
    show_of_form_slot = show_of_form;
    show_chat_form_slot = show_chat_form;
    // The hall map, its order-table links and the reads of its timed sessions.
    show_object_design_slot = show_object_design;
    set_object_order_link_slot = set_object_order_link;
    object_has_orders_slot = object_has_orders;
    clear_object_links_slot = clear_object_links;
    object_in_game_slot = object_in_game;
    get_object_tarif_id_slot = get_object_tarif_id;
    clear_session_finished_flag_slot = delete_session_finished_flag;
    check_posua_lights_slot = check_posua_lights;
    // The lambda returns nothing, so any result of the journal form is dropped here.
    show_journal_form_slot = [](const QString &mode) { show_journal_form(mode); };
    register_client_slots();
}

void register_client_slots()
{
    // The slot takes the id and bar code first, the picker takes its two outputs first and the id
    // last.
    select_client_slot = [](int client_id, const QString &bar_code, client_struct &client, discount_struct &discount) {
        return select_client(client, discount, bar_code, client_id);
    };
    // Picks with no bar code and id 0. The caller's id and name are written only after a
    // successful pick, and the discount found along the way is discarded.
    select_till_client_slot = [](int &client_id, QString &client_name) {
        client_struct client;
        discount_struct discount;
        if (!select_client(client, discount, QString(), 0))
            return false;
        client_id = client.client_id;
        client_name = client.client_name;
        return true;
    };
    pick_client_id_slot = pick_client_id;
    check_certificate_slot = check_certificate;
    get_discount_inf_slot = [](int discount_id, int &use_position_discount, int &use_sum_discount, double &sum_value) {
        const discount_struct discount = TFM_SELECT_CLIENT::get_discount_inf(discount_id);
        // A discount id of 0 in the result means none was found; the three outputs then keep the
        // caller's values.
        if (discount.discount_id == 0)
            return false;
        use_position_discount = discount.usePositionDiscount;
        use_sum_discount = discount.usesumdiscount;
        sum_value = discount.sumvalue;
        return true;
    };
    get_client_points_slot = get_client_points;
    show_gift_form_slot = show_gift_form;
}
