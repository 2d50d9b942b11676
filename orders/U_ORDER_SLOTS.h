#pragma once

#include <functional>

// What order taking calls of the subsystems above it. Each subsystem fills its slots once at start-up; a slot left
// empty is a feature not built here, and its caller goes on as the comment of each slot says.

// The tariff of the table's running timed session (venue); empty: 0, no tariff, so every minute is free.
extern std::function<int(int object_id)> get_object_tarif_id_slot;
