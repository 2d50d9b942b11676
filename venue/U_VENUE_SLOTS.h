#pragma once

// Fills the main window's and order taking's slots of the venue; called once at start-up.
void register_venue_slots();
// The client picker, certificate check, discount reads and gifts behind the order screen, till money and the
// refund.
void register_client_slots();
