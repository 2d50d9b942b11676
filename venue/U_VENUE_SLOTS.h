#pragma once

// Fills the main window's and order taking's slots of the venue; called once at start-up.
void register_venue_slots();
