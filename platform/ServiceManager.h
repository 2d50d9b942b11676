#pragma once

#include <QString>

// The services of this machine are systemd units: a service is installed when a unit file "<name>.service"
// is in one of systemd's system unit folders (names compared without letter case, as service names are).
namespace ServiceManager {

bool isInstalled(const QString &serviceName);

}
