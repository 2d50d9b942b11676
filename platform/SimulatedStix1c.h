#pragma once

#include "platform/DeviceDrivers.h"

#include <memory>

// The simulated fiscal register on a COM port behind its server Costix_1c (see DeviceDrivers.h).
std::unique_ptr<Istix_1c> makeSimulatedStix1c();

// The X and Z reports the simulated COM-port register printed since it was last cleared.
QList<DeviceDrivers::TFiscalReport> stix1cReports();
