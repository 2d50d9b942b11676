/*
 * Points the slots of the main window and order taking at the backroom's functions, in one run of
 * plain assignments. Their order does not matter, but a slot gets its target only when this runs,
 * so the call must come before the first use of any of them.
 */
#include "backroom/U_BACKROOM_SLOTS.h"

#include "backroom/RequestStatus.h"
#include "backroom/U_FM_COOCKED.h"
#include "backroom/U_FM_COOK.h"
#include "backroom/U_FM_DELIVERY.h"
#include "backroom/U_FM_FASOFKA.h"
#include "backroom/U_FM_PRINT_STICKER.h"
#include "backroom/U_FM_REQUEST.h"
#include "backroom/U_FM_REQUEST_LIST.h"
#include "backroom/U_FM_REQUEST_LIST_THREAD.h"
#include "backroom/U_FM_UPLOAD_MASSA_K.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "orders/U_ORDER_SLOTS.h"

void register_backroom_slots()
{
    show_cook_form_slot = show_cook_form;
    show_coocked_form_slot = show_coocked_form;
    show_fasofka_form_slot = show_fasofka_form;
    show_print_sticker_form_slot = show_print_sticker_form;
    show_upload_massa_k_form_slot = show_upload_massa_k_form;
    show_delivery_form_slot = show_delivery_form;
    set_request_status_order_slot = set_request_status_order;
    clear_request_menu_slot = clear_request_menu;
    check_new_requests_slot = check_new_requests;
    show_request_list_form_slot = show_request_list_form;
}
