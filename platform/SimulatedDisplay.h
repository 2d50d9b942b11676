#pragma once

#include "platform/DeviceDrivers.h"

#include <memory>

// The simulated customer display behind its driver (see DeviceDrivers.h).
std::unique_ptr<IDrvDspl> makeSimulatedDrvDspl();
