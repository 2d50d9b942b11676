// Reads and writes the workstation's settings from scripts, with the same stored forms as the program.
//   kumbrex_settings [--hex] get NAME [DEFAULT]    prints the value
//   kumbrex_settings [--hex] set NAME              writes the value read from standard input
//   kumbrex_settings [--hex] init NAME             the same, only when the value is missing
//   kumbrex_settings running PROGRAM               exits 0 while a copy of PROGRAM runs (holds its lock), else 1
// --hex passes values as hex of their UTF-16 units, so that every unit survives.
#include "core/cloud/U_DM_HTTP.h"
#include "platform/InstanceLock.h"
#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

namespace {

QString fromHex(const QString &hex)
{
    QString text;
    RegistryStore::unitsFromHex(hex, &text);
    return text;
}

QString readStandardInput()
{
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    QString text = QString::fromUtf8(input.readAll());
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool hex = !args.isEmpty() && args.first() == "--hex";
    if (hex)
        args.removeFirst();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: kumbrex_settings [--hex] get|set|init NAME [DEFAULT] | running PROGRAM\n");
        return 2;
    }
    const QString command = args[0], name = args[1];
    if (command == "running") {
        // The lock is taken and given back at once: free means no copy runs (a dead copy's lock counts as free).
        InstanceLock lock;
        const InstanceLock::Result result = lock.take(name);
        return result == InstanceLock::Result::AlreadyRunning ? 0 : result == InstanceLock::Result::Taken ? 1 : 2;
    }
    try {
        if (command == "get") {
            const QString fallback = args.size() > 2 ? (hex ? fromHex(args[2]) : args[2]) : QString();
            const QString value = get_registry_value(name, fallback);
            std::printf("%s\n", (hex ? RegistryStore::unitsToHex(value).toLatin1() : value.toUtf8()).constData());
            return 0;
        }
        if (command == "init" && !get_registry_value(name, QString()).isEmpty())
            return 0;
        if (command == "set" || command == "init") {
            const QString value = readStandardInput();
            set_registry_value(name, hex ? fromHex(value) : value);
            return 0;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "unknown command %s\n", command.toUtf8().constData());
    return 2;
}
