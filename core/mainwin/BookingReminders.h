#pragma once

// Lets the main window's booking reminders run again, once a booking was saved.
void switch_reservation_reminders_on();
