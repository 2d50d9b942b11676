#include "venue/U_VENUE_SLOTS.h"

#include "core/mainwin/U_MAIN_SLOTS.h"
#include "orders/U_ORDER_SLOTS.h"
#include "venue/HallMapLinks.h"
#include "venue/HallMapSessions.h"
#include "venue/U_FM_OBJECT_DESIGN.h"
#include "venue/U_FM_SALON_REGISTER.h"
#include "venue/U_FM_URV.h"

void register_venue_slots()
{
    show_urv_form_slot = show_urv_form;
    show_salon_register_form_slot = show_salon_register_form;
    // The hall map, its order-table links and the reads of its timed sessions.
    show_object_design_slot = show_object_design;
    set_object_order_link_slot = set_object_order_link;
    object_has_orders_slot = object_has_orders;
    clear_object_links_slot = clear_object_links;
    object_in_game_slot = object_in_game;
    get_object_tarif_id_slot = get_object_tarif_id;
    clear_session_finished_flag_slot = delete_session_finished_flag;
    check_posua_lights_slot = check_posua_lights;
}
