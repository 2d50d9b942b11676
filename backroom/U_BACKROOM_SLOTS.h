#pragma once

// Fills the main window's slots of the backroom screens; called once at start-up.
void register_backroom_slots();
