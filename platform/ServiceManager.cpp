/*
 * Looks for a service's unit file by listing a fixed set of systemd folders on each call, without
 * asking systemd itself.
 */
#include "platform/ServiceManager.h"

#include <QDir>

bool ServiceManager::isInstalled(const QString &serviceName)
{
    if (serviceName.isEmpty())
        return false;
    const QString unit = serviceName + ".service";
    static const char *const folders[] = {"/etc/systemd/system", "/run/systemd/system", "/usr/local/lib/systemd/system",
                                          "/lib/systemd/system", "/usr/lib/systemd/system"};
    for (const char *folder : folders) {
        // QDir::System also lists links that dangle or lead to a device such as /dev/null. A
        // missing folder gives an empty list.
        const QStringList units = QDir(folder).entryList({"*.service"}, QDir::Files | QDir::System);
        for (const QString &name : units)
            if (name.compare(unit, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}
