/*
 * Creates the device drivers, here simulated ones whose behaviour is read from an INI file. Each
 * create function first checks that the driver's group does not say "none", then returns a new
 * object owned by the caller. The two scale classes look up their weight, answers and error texts
 * at each call, so a changed setting takes effect on an object already in use. The scale journal
 * is shared by the whole process and guarded by its own mutex.
 */
#include "platform/DeviceDrivers.h"

#include "platform/SimulatedDisplay.h"
#include "platform/SimulatedRegisters.h"
#include "platform/SimulatedStix1c.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace {

using DeviceDrivers::setting;

// Answer of a Massa-K driver when the scales do not answer at the connection given.
constexpr int massaNoAnswer = 1;

// A driver that is not installed cannot be created, as the system says of an unknown class.
void requireInstalled(const QString &driver)
{
    // A driver with no "device" entry counts as installed; only the exact text "none" makes
    // creation throw.
    if (setting(driver, "device", "simulated").toString() == "none")
        throw DeviceError(QStringLiteral("Класс не зарегистрирован"));
}

// Lets a setting force a failure: its text becomes the error message, and a missing or empty entry
// raises nothing.
void raiseWhenSet(const QString &driver, const QString &key)
{
    const QString text = setting(driver, key).toString();
    if (!text.isEmpty())
        throw DeviceError(text);
}

struct Scale45Journal
{
    QMutex lock;
    QStringList members;
};

Scale45Journal &scale45Journal()
{
    // Built on first use, which C++ makes thread-safe, and kept until the program ends.
    static Scale45Journal journal;
    return journal;
}

class SimulatedScale45 : public IScale45
{
public:
    void setDeviceEnabled(bool on) override { enabled = on; }

    void ReadWeight() override
    {
        if (!enabled)
            throw DeviceError(QStringLiteral("Устройство не включено"));
        raiseWhenSet(DeviceDrivers::scale45, "read_error");
        // The setting is in grams and Weight answers in kilograms: 250 becomes 0.25. When an error
        // is raised above, the previous weight stays.
        weight = setting(DeviceDrivers::scale45, "grams", 0).toDouble() / 1000.0;
    }

    double Weight() const override { return weight; }

    void ShowProperties() override
    {
        QMutexLocker locked(&scale45Journal().lock);
        scale45Journal().members << QStringLiteral("ShowProperties");
    }

private:
    bool enabled = false;
    double weight = 0;
};

class SimulatedMassaK : public IScale
{
public:
    explicit SimulatedMassaK(const QString &driverName) : driver(driverName) {}

    void setConnection(const QString &text) override { connection = text; }

    int OpenConnection() override
    {
        // An "open_answer" entry decides alone, whatever the connection text: 0 opens, and any
        // other number, say 5, is still reported as 1. Without it, the text must be non-empty and
        // equal to the "connection" entry, if there is one.
        const QVariant forced = setting(driver, "open_answer");
        if (forced.isValid())
            opened = forced.toInt() == 0;
        else {
            const QString answersAt = setting(driver, "connection").toString();
            opened = !connection.isEmpty() && (answersAt.isEmpty() || answersAt == connection);
        }
        return opened ? 0 : massaNoAnswer;
    }

    int ReadWeight() override
    {
        if (!opened)
            return massaNoAnswer;
        raiseWhenSet(driver, "read_error");
        const int answer = setting(driver, "read_answer", 0).toInt();
        // Weight and stability change only on answer 0, so after another answer both getters still
        // give the last good reading. Fractions are rounded: 249.6 grams gives 250.
        if (answer == 0) {
            grams = int(std::lround(setting(driver, "grams", 0).toDouble()));
            stable = setting(driver, "stable", 1).toInt();
        }
        return answer;
    }

    int Stable() const override { return stable; }
    int Weight() const override { return grams; }

    void CloseConnection() override
    {
        // Marked closed before the error can be raised, so the connection counts as closed even
        // when this call throws.
        opened = false;
        raiseWhenSet(driver, "close_error");
    }

private:
    QString driver;
    QString connection;
    bool opened = false;
    int grams = 0;
    int stable = 0;
};

// The driver name serves only the installed check; the constructor receives just the arguments
// after it.
template <typename Interface, typename Simulated, typename... Args>
std::unique_ptr<Interface> create(const QString &driver, Args &&...args)
{
    requireInstalled(driver);
    return std::make_unique<Simulated>(std::forward<Args>(args)...);
}

}

namespace DeviceDrivers {

std::unique_ptr<IDrvFR> createDrvFR()
{
    requireInstalled(drvFR);
    return makeSimulatedDrvFR();
}

std::unique_ptr<IFprnM45> createFprnM45()
{
    requireInstalled(fprnM45);
    return makeSimulatedFprnM45();
}

std::unique_ptr<Istix_1c> createStix1c()
{
    requireInstalled(stix1c);
    return makeSimulatedStix1c();
}

std::unique_ptr<IDrvDspl> createDrvDspl()
{
    requireInstalled(drvDspl);
    return makeSimulatedDrvDspl();
}

std::unique_ptr<IScale45> createScale45()
{
    return create<IScale45, SimulatedScale45>(scale45);
}

std::unique_ptr<IScale> createMassaK(const QString &driver)
{
    // The name is passed twice: once for the check and once for the object, which reads its
    // settings under that name.
    return create<IScale, SimulatedMassaK>(driver, driver);
}

QStringList scale45Journal()
{
    // The leading :: picks the journal object above, since inside this namespace the plain name
    // means this function. The list is copied while the lock is held.
    QMutexLocker locked(&::scale45Journal().lock);
    return ::scale45Journal().members;
}

void clearScale45Journal()
{
    QMutexLocker locked(&::scale45Journal().lock);
    ::scale45Journal().members.clear();
}

QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kumbrex/KumbrexDevices.ini";
}

QVariant setting(const QString &driver, const QString &key, const QVariant &fallback)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // The driver name becomes the INI group: driver "ports" with key "COM3" reads COM3 under
    // [ports]. The fallback is returned only when the key is absent.
    return settings.value(driver + "/" + key, fallback);
}

void setSetting(const QString &driver, const QString &key, const QVariant &value)
{
    const QString path = settingsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    // The value is written to the file at the latest when the local QSettings is destroyed on
    // return.
    settings.setValue(driver + "/" + key, value);
}

void clearSettings()
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // Empties the groups of all drivers at once, so every later read gets its fallback.
    settings.clear();
}

}
