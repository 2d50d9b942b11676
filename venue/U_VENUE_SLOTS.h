#pragma once

// Fills the main window's slots of the venue windows; called once at start-up.
void register_venue_slots();
