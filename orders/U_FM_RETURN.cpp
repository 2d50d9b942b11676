#include "orders/U_FM_RETURN.h"

void show_return_form() {}
