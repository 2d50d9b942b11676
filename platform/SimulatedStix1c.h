#pragma once

#include "platform/DeviceDrivers.h"

#include <memory>

// The simulated fiscal register on a COM port behind its server Costix_1c (see DeviceDrivers.h).
std::unique_ptr<Istix_1c> makeSimulatedStix1c();
