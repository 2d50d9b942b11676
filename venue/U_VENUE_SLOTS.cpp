#include "venue/U_VENUE_SLOTS.h"

#include "core/mainwin/U_MAIN_SLOTS.h"
#include "venue/U_FM_SALON_REGISTER.h"
#include "venue/U_FM_URV.h"

void register_venue_slots()
{
    show_urv_form_slot = show_urv_form;
    show_salon_register_form_slot = show_salon_register_form;
}
