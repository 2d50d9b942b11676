#include "platform/ComPorts.h"

#include "platform/DeviceDrivers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString portsGroup = QStringLiteral("ports");
constexpr int highestPort = 32;

// Opens the port as no other program may share it: a port another program holds exclusively (TIOCEXCL, or its
// lock, which binds even the superuser) does not open.
bool opens_exclusively(const QString &device)
{
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool ours = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ioctl(fd, TIOCEXCL) == 0;
    if (ours)
        ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return ours;
}

}

QString com_port_device(int number)
{
    const QString name = "COM" + QString::number(number);
    const QString mapped = DeviceDrivers::setting(portsGroup, name).toString();
    if (!mapped.isEmpty())
        return mapped;
    if (DeviceDrivers::setting(portsGroup, "others").toString() == QLatin1String("none"))
        return QString();
    return "/dev/ttyS" + QString::number(number - 1);
}

QList<int> scan_com_ports()
{
    QList<int> found;
    for (int number = 1; number <= highestPort; ++number) {
        const QString device = com_port_device(number);
        if (!device.isEmpty() && opens_exclusively(device))
            found << number;
    }
    return found;
}
