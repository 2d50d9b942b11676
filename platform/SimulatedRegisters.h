#pragma once

#include "platform/DeviceDrivers.h"

#include <memory>

// The simulated Shtrih-M and ATOL fiscal registers behind their drivers (see DeviceDrivers.h).
std::unique_ptr<IDrvFR> makeSimulatedDrvFR();
std::unique_ptr<IFprnM45> makeSimulatedFprnM45();

// The report of that kind ("X" or "Z") of a register's shift from the checks it registered in that shift.
DeviceDrivers::TFiscalReport makeFiscalReport(const QString &kind, int shift,
                                              const QList<DeviceDrivers::TRegisteredCheck> &checks);

// A driver's own settings dialog, simulated: journals the call and shows the modal "driver_properties" naming the
// driver until its "OK".
void showSimulatedProperties(const QString &driver);
