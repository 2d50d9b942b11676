#include "orders/U_ORDER_SLOTS.h"

std::function<int(int object_id)> get_object_tarif_id_slot;
