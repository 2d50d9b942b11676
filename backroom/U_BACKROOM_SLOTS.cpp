#include "backroom/U_BACKROOM_SLOTS.h"

#include "backroom/U_FM_COOCKED.h"
#include "backroom/U_FM_COOK.h"
#include "backroom/U_FM_DELIVERY.h"
#include "core/mainwin/U_MAIN_SLOTS.h"

void register_backroom_slots()
{
    show_cook_form_slot = show_cook_form;
    show_coocked_form_slot = show_coocked_form;
    show_delivery_form_slot = show_delivery_form;
}
