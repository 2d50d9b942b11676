#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

// The device drivers of the workstation: one interface per driver with the members the workstation calls.
//
// Which device answers behind a driver is chosen per driver in the devices settings file
// (DeviceDrivers::settingsPath(), one INI group per driver name): "device=simulated" (the default) is a simulated
// device that keeps its state and takes what a real device would measure or answer from the same group;
// "device=none" is a driver that is not installed here, so creating it fails as a missing driver does.

// An error raised by a driver, with the driver's own text.
class DeviceError : public std::runtime_error
{
public:
    explicit DeviceError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

// "AddIn.DrvFR": the Shtrih-M fiscal register driver. Its members come with the fiscal printing.
class IDrvFR
{
public:
    virtual ~IDrvFR() = default;
};

// "AddIn.FprnM45": the ATOL fiscal register driver; used here as a plain printer of text lines. Its fiscal members
// come with the fiscal printing.
class IFprnM45
{
public:
    virtual ~IFprnM45() = default;
    // Connects to (true) or lets go of the register; raises DeviceError when the register does not answer.
    virtual void setDeviceEnabled(bool enabled) = 0;
    virtual bool DeviceEnabled() const = 0;
    // The text PrintString prints next.
    virtual void setCaption(const QString &caption) = 0;
    virtual QString Caption() const = 0;
    // Prints the caption as one line; raises DeviceError while the device is not enabled.
    virtual void PrintString() = 0;
    // Cuts the paper.
    virtual void FullCut() = 0;
};

// Istix_1c, the interface of the fiscal register on a COM port (COM class Costix_1c). Its other members come with
// the fiscal printing; the initialisation is called right after creation, before any other member.
class Istix_1c
{
public:
    virtual ~Istix_1c() = default;
    virtual void initialise() = 0;
};

// "AddIn.Scale45": the Shtrih-SLIM scales driver. The weight is read only while the device is enabled.
class IScale45
{
public:
    virtual ~IScale45() = default;
    virtual void setDeviceEnabled(bool enabled) = 0;
    virtual void ReadWeight() = 0;
    virtual double Weight() const = 0;   // kilograms, of the last reading
};

// IScale, the Massa-K scales driver (both model ranges). Answers of 0 mean success.
class IScale
{
public:
    virtual ~IScale() = default;
    virtual void setConnection(const QString &connection) = 0;   // a COM port's name or an IP address
    virtual int OpenConnection() = 0;
    virtual int ReadWeight() = 0;
    virtual int Stable() const = 0;   // 1 when the last reading was stable
    virtual int Weight() const = 0;   // grams, of the last reading
    virtual void CloseConnection() = 0;
};

namespace DeviceDrivers {

// The driver names, as the settings file groups them.
inline const QString drvFR = QStringLiteral("AddIn.DrvFR");
inline const QString fprnM45 = QStringLiteral("AddIn.FprnM45");
inline const QString stix1c = QStringLiteral("Costix_1c");
inline const QString scale45 = QStringLiteral("AddIn.Scale45");
inline const QString massaK = QStringLiteral("MassaK");     // old model range (TScaleMassa)
inline const QString massaK2 = QStringLiteral("MassaK2");   // new model range (TScale)

// Each creation throws DeviceError when the driver is not installed.
std::unique_ptr<IDrvFR> createDrvFR();
std::unique_ptr<IFprnM45> createFprnM45();
std::unique_ptr<Istix_1c> createStix1c();
std::unique_ptr<IScale45> createScale45();
std::unique_ptr<IScale> createMassaK(const QString &driver);   // massaK or massaK2

// The devices settings file: "Kumbrex/KumbrexDevices.ini" in the per-user configuration folder.
//   every driver:  device = simulated | none
//   ATOL register: not_ready (the register's answer when enabled: it is raised while set)
//   scales:        grams (the weight on the pan, default 0), read_error (raised by ReadWeight when set)
//   Massa-K:       stable (default 1), connection (where the scales answer; any when unset),
//                  open_answer, read_answer (forced answers), close_error (raised by CloseConnection when set)
QString settingsPath();

// What the simulated ATOL register has printed since the last clear, one entry per line, "<cut>" for a cut. It is
// one device whatever driver objects are created for it, and every object takes its lock for each member.
QStringList fprnM45Journal();
void clearFprnM45Journal();
void setSetting(const QString &driver, const QString &key, const QVariant &value);
void clearSettings();

}
