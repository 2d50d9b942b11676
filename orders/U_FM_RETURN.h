#pragma once

// Opens the refund of a paid order.
void show_return_form();
