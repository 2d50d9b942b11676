#pragma once

#include "platform/DeviceDrivers.h"

#include <memory>

// The simulated Shtrih-M and ATOL fiscal registers behind their drivers (see DeviceDrivers.h).
std::unique_ptr<IDrvFR> makeSimulatedDrvFR();
std::unique_ptr<IFprnM45> makeSimulatedFprnM45();
