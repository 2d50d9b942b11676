#pragma once

// Fills the main window's and order taking's slots of the backroom; called once at start-up.
void register_backroom_slots();
