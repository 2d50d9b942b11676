/*
 * Simulates two fiscal registers behind the IDrvFR and IFprnM45 interfaces. The state of a
 * register (open check, shift, paper, reports) lives in one RegisterDevice per driver, while the
 * driver objects hold only their properties and last result. A method locks the device, passes
 * begin, which journals it and applies the test switches, then checks the register's state and
 * changes it. Positions gather in the open check, closing registers it for the shift, and a Z
 * report sums the shift and ends it. The functions at the end let callers read, clear and time the
 * devices.
 */
#include "platform/SimulatedRegisters.h"
#include "platform/SimulatedStix1c.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Codes of the simulated registers, as their makers number them.
constexpr int noLink = -1;
constexpr int shtrihShiftOver = 78;
constexpr int shtrihWrongMode = 115;
constexpr int shtrihPaidShort = 69;
constexpr int shtrihPaperOut = 107;
constexpr int shtrihWaitsContinue = 88;
constexpr int atolWrongPassword = -3809;
constexpr int atolWrongMode = -3822;
constexpr int atolPaidShort = -3835;
constexpr int atolPaperOut = -3807;
constexpr int atolNoReport = -3823;
constexpr int atolModeX = 2;
constexpr int atolModeZ = 3;
constexpr int atolReportZ = 1;
constexpr int atolReportX = 2;

constexpr int shtrihShiftOpen = 2;
constexpr int shtrihShiftOverMode = 3;
constexpr int shtrihShiftClosed = 4;
constexpr int shtrihCheckOpen = 8;

const QString noError = QStringLiteral("Ошибок нет");
const QString cutEntry = QStringLiteral("<cut>");
const QString noLinkText = QStringLiteral("Нет связи с ФР");

// Empty until setRegisterClock is called; now() then falls back to the system time.
std::function<QDateTime()> &registerClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now()
{
    return registerClock() ? registerClock()() : QDateTime::currentDateTime();
}

QString valueText(const QVariant &value)
{
    // The shortest plain form keeps journal entries stable: 100.0 is written "100" and 12.5 is
    // written "12.5", without an exponent.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

// Rounds to two decimals so that binary remainders do not pile up in sums: 0.1 + 0.2 gives
// 0.30000000000000004 and comes back as 0.3.
double cents(double value)
{
    return std::round(value * 100) / 100;
}

// One register: its state, its lock and its journal, whatever driver objects are made for it.
struct RegisterDevice
{
    explicit RegisterDevice(const QString &name) : driver(name) {}

    const QString driver;
    // Recursive because methods nest: CloseCheck of SimulatedFprnM45 holds it while closeOpen
    // locks it again.
    QRecursiveMutex lock;
    QStringList received;
    QStringList paper;
    // Kept over Z reports, unlike shiftChecks; only reset() empties it.
    QList<DeviceDrivers::TRegisteredCheck> checks;
    QStringList cashOperations;
    QList<DeviceDrivers::TFiscalReport> reports;
    QList<DeviceDrivers::TRegisteredCheck> shiftChecks;   // registered since the last Z report
    int shiftNumber = 1;
    QMap<QString, int> calls;   // of each member since the register was cleared

    bool connected = false;   // Shtrih-M: connected; ATOL: enabled
    int mode = 0;             // ATOL: the mode entered
    bool shiftOpen = false;
    QDateTime firstSale;
    bool printPending = false;   // Shtrih-M: the paper ran out after a close
    bool linkLost = false;
    // Empty while no check is open. addPosition fills it; registering or cancelling the check
    // empties it.
    std::optional<DeviceDrivers::TRegisteredCheck> open;
    QStringList loose;   // printed since the connection or the last document's end: the head of the next check

    void note(const QString &entry)
    {
        received << entry;
        appendLog(entry);
    }

    // A line on the paper, part of the open check; the line_error switch raises for a line holding its text.
    void print(const QString &entry)
    {
        // Throws before the line reaches the paper or the check, though the call itself is already
        // in the received journal.
        const QString failing = DeviceDrivers::setting(driver, "line_error").toString();
        if (!failing.isEmpty() && entry.contains(failing))
            throw DeviceError("Ошибка печати строки: " + entry);
        paper << entry;
        if (open)
            open->lines << entry;
        else
            loose << entry;
    }

    // The end of a document on the paper: a cut, a close or a cancel.
    void endDocument() { loose.clear(); }

    // The paper fed, cut or the drawer opened.
    void move(const QString &entry)
    {
        // Feeds, cuts and the drawer go on the paper but not into the lines of the open check.
        // Only a cut drops the loose lines.
        paper << entry;
        if (entry == cutEntry)
            endDocument();
    }

    // The link stays gone while its switch is set.
    bool linkDown()
    {
        // Clearing the switch brings the link back but not connected, so a SimulatedDrvFR has to
        // call Connect again.
        if (linkLost && DeviceDrivers::setting(driver, "link_lost").toString().isEmpty())
            linkLost = false;
        return linkLost;
    }

    // A check must be open: it is dereferenced without a test, and close() is reached only after
    // its callers have made sure of it.
    void registerOpen(double cash, double card)
    {
        open->cash = cash;
        open->card = card;
        checks << *open;
        shiftChecks << *open;
        // SimulatedDrvFR has opened the shift at the first position already. For SimulatedFprnM45
        // this is where it opens, so there a cancelled check opens no shift.
        if (!shiftOpen) {
            shiftOpen = true;
            firstSale = now();
        }
        endDocument();
        appendLog("registered " + open->operation + " total=" + valueText(open->total) + " cash=" + valueText(cash)
                  + " card=" + valueText(card) + "\n  " + open->lines.join("\n  "));
        // Comes last because the log entry above still reads the check.
        open.reset();
    }

    // Money put into ("in") or taken out of the till: a document of its own.
    void registerCash(const QString &direction, double sum)
    {
        // Neither opens a shift nor enters the X and Z reports, which are made from checks alone.
        const QString entry = direction + " " + valueText(sum);
        cashOperations << entry;
        endDocument();
        appendLog("registered cash " + entry);
    }

    // An X or Z report of the shift's checks: a Z clears them and closes the shift, the next check opens the next.
    void printReport(const QString &kind)
    {
        // Built before anything is cleared, so a Z still holds the shift's checks and its own
        // number: the first Z says shift 1, and the checks after it belong to shift 2.
        const DeviceDrivers::TFiscalReport report = makeFiscalReport(kind, shiftNumber, shiftChecks);
        reports << report;
        endDocument();
        appendLog(DeviceDrivers::fiscalReportText(report));
        if (!report.closed)
            return;
        shiftChecks.clear();
        shiftOpen = false;
        firstSale = {};
        ++shiftNumber;
    }

    // Empties the state in memory; the log file on disk keeps its entries.
    void reset()
    {
        received.clear();
        cashOperations.clear();
        reports.clear();
        shiftChecks.clear();
        shiftNumber = 1;
        calls.clear();
        paper.clear();
        checks.clear();
        connected = false;
        mode = 0;
        shiftOpen = false;
        firstSale = {};
        printPending = false;
        linkLost = false;
        open.reset();
        loose.clear();
    }

private:
    void appendLog(const QString &entry) const
    {
        const QString path = DeviceDrivers::registerLogPath(driver);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::Append | QIODevice::Text))
            return;   // the journal file only mirrors what the device keeps
        QTextStream(&file) << entry << "\n";
    }
};

// Both devices are made on first use and last as long as the process. Any name other than drvFR
// gets the second one, which is why fiscalReports and registerLock deal with stix1c before they
// ask here.
RegisterDevice &device(const QString &driver)
{
    static RegisterDevice shtrih(DeviceDrivers::drvFR);
    static RegisterDevice atol(DeviceDrivers::fprnM45);
    return driver == DeviceDrivers::drvFR ? shtrih : atol;
}

// The members both registers share: the lock, the journal, the switches and the answer of the last method.
class SimulatedRegister
{
protected:
    // Objects made for the same driver share the device, so a check opened through one can be
    // closed through another.
    explicit SimulatedRegister(const QString &driver) : dev(device(driver)) {}

    // Journals the method and applies its switches: false (with the code answered) when it must not act.
    bool begin(const QString &member, const QString &entry = QString())
    {
        dev.note(entry.isEmpty() ? member : entry);
        // Counts the call, then compares: with "Sale_from" set to 3 the first two sales pass and
        // the third and later ones meet the switches. The default of 1 applies them from the first
        // call.
        const bool switched = ++dev.calls[member] >= DeviceDrivers::setting(dev.driver, member + "_from", 1).toInt();
        // The error switch outranks the link and the code switch. Its exception leaves the last
        // result code unchanged.
        const QString error = switched ? DeviceDrivers::setting(dev.driver, member + "_error").toString() : QString();
        if (!error.isEmpty())
            throw DeviceError(error);
        if (dev.linkDown())
            return fail(noLink, noLinkText);
        // A forced code makes the method answer it without acting; the text switch is optional and
        // has a default made from the code.
        const int forced = switched ? DeviceDrivers::setting(dev.driver, member + "_code", 0).toInt() : 0;
        if (forced != 0)
            return fail(forced, DeviceDrivers::setting(dev.driver, member + "_text", "Ошибка " + QString::number(forced))
                                    .toString());
        // Clears the result of the method before, so a caller that returns resultCode after a
        // successful begin answers 0.
        answer(0, noError);
        return true;
    }

    // Setting a property is journaled but needs no connection, meets no switch and leaves the last
    // result as it was.
    template <typename T> void property(const QString &name, T &field, const T &value)
    {
        QMutexLocker locked(&dev.lock);
        dev.note(name + "=" + valueText(QVariant::fromValue(value)));
        field = value;
    }

    // Answers false so that a check can be written as "condition || fail(...)".
    bool fail(int code, const QString &text)
    {
        answer(code, text);
        return false;
    }

    int answer(int code, const QString &text)
    {
        resultCode = code;
        description = text;
        return code;
    }

    // Adds the position to the open check of that operation, opening it; false when another operation is open.
    bool addPosition(const QString &operation, double price, double quantity)
    {
        if (dev.open && dev.open->operation != operation)
            return false;
        if (!dev.open) {
            dev.open = DeviceDrivers::TRegisteredCheck();
            dev.open->operation = operation;
            // Lines printed before the first position become the head of this check. They also
            // stay in loose until the document ends.
            dev.open->lines = dev.loose;
        }
        // Rounded after each position, not once at the end: 0.25 of a price of 19.99 is 4.9975 and
        // adds 5.00 to an empty check.
        dev.open->total = cents(dev.open->total + price * quantity);
        return true;
    }

    // Registers the open check paid so, then applies the switches of what goes wrong after a close.
    int close(double cash, double card, int paperOutCode)
    {
        // The check is registered before anything can go wrong, so it counts in the shift even
        // when the answer is paper out or no link. A caller that repeats the sale after such an
        // answer registers it twice.
        dev.registerOpen(cash, card);
        // Checked before the link: with both switches set the answer is paper out and the link
        // stays.
        if (!DeviceDrivers::setting(dev.driver, "paper_out").toString().isEmpty()) {
            dev.printPending = dev.driver == DeviceDrivers::drvFR;
            return answer(paperOutCode, QStringLiteral("Нет чековой ленты"));
        }
        return loseLink();
    }

    // After a document: the link_lost switch takes the link away.
    int loseLink()
    {
        // The plain 0 agrees with resultCode, which begin has already set to 0 for this method.
        if (DeviceDrivers::setting(dev.driver, "link_lost").toString().isEmpty())
            return 0;
        dev.linkLost = true;
        dev.connected = false;
        return answer(noLink, noLinkText);
    }

    // Shared with the other objects of this driver, whereas the two fields below belong to this
    // object alone.
    RegisterDevice &dev;
    int resultCode = 0;
    QString description = noError;
};

using Locker = QMutexLocker<QRecursiveMutex>;

// Works by properties and methods: the setters store operands such as Price, Quantity and Summ1,
// and the next method reads them. Each method returns its code and also keeps it for ResultCode.
// Connection, shift and open check belong to the device.
class SimulatedDrvFR : public IDrvFR, private SimulatedRegister
{
public:
    SimulatedDrvFR() : SimulatedRegister(DeviceDrivers::drvFR) {}

    void setStringForPrinting(const QString &text) override { property("StringForPrinting", line, text); }
    QString StringForPrinting() const override { return line; }
    void setQuantity(double value) override { property("Quantity", quantity, value); }
    double Quantity() const override { return quantity; }
    void setPrice(double value) override { property("Price", price, value); }
    double Price() const override { return price; }
    void setDepartment(int value) override { property("Department", department, value); }
    int Department() const override { return department; }
    void setSumm1(double value) override { property("Summ1", summ1, value); }
    double Summ1() const override { return summ1; }
    void setSumm2(double value) override { property("Summ2", summ2, value); }
    double Summ2() const override { return summ2; }
    void setTax1(int value) override { property("Tax1", tax1, value); }
    int Tax1() const override { return tax1; }
    void setStringQuantity(int value) override { property("StringQuantity", feedLines, value); }
    int StringQuantity() const override { return feedLines; }
    void setCutType(bool value) override { property("CutType", partialCut, value); }
    bool CutType() const override { return partialCut; }

    int Connect() override
    {
        Locker locked(&dev.lock);
        // Connecting drops loose lines, so they do not head the next check, but a check left open
        // stays open.
        if (begin("Connect")) {
            dev.connected = true;
            dev.endDocument();
        }
        return resultCode;
    }

    int Disconnect() override
    {
        Locker locked(&dev.lock);
        // Goes past begin, so it succeeds even with the link gone, meets no switch and is not
        // counted in calls.
        dev.note("Disconnect");
        dev.connected = false;
        return answer(0, noError);
    }

    int PrintString() override { return printLine("PrintString", line); }
    int PrintWideString() override { return printLine("PrintWideString", line); }
    int Sale() override { return position("Sale", "sale"); }
    int ReturnSale() override { return position("ReturnSale", "return"); }

    int CloseCheck() override
    {
        Locker locked(&dev.lock);
        if (!act("CloseCheck"))
            return resultCode;
        if (!dev.open)
            return answer(shtrihWrongMode, QStringLiteral("Команда не поддерживается в данном режиме"));
        // Summ1 is the cash and Summ2 the card. The half cent absorbs rounding remainders: for a
        // total of 100, a payment of 99.99 is refused, while 99.9999 passes.
        if (summ1 + summ2 + 0.005 < dev.open->total)
            return answer(shtrihPaidShort, QStringLiteral("Сумма всех видов оплаты меньше итога чека"));
        return close(summ1, summ2, shtrihPaperOut);
    }

    int ContinuePrint() override
    {
        Locker locked(&dev.lock);
        if (act("ContinuePrint"))
            dev.printPending = false;
        return resultCode;
    }

    int CancelCheck() override
    {
        Locker locked(&dev.lock);
        // Succeeds with no check open as well. A shift opened by the cancelled check's first
        // position stays open.
        if (act("CancelCheck")) {
            dev.open.reset();
            dev.endDocument();
        }
        return resultCode;
    }

    int CutCheck() override { return paperMove("CutCheck", cutEntry); }
    int FeedDocument() override { return paperMove("FeedDocument", "<feed " + QString::number(feedLines) + ">"); }
    int OpenDrawer() override { return paperMove("OpenDrawer", QStringLiteral("<drawer>")); }

    int GetShortECRStatus() override
    {
        Locker locked(&dev.lock);
        // ECRMode answers the mode stored here, so it is only as fresh as the last successful
        // status call.
        if (act("GetShortECRStatus"))
            mode = currentMode();
        return resultCode;
    }

    int CashInCome() override { return cash("CashInCome", "in"); }
    int CashOutCome() override { return cash("CashOutCome", "out"); }

    int PrintReportWithoutCleaning() override
    {
        Locker locked(&dev.lock);
        if (!reportAllowed("PrintReportWithoutCleaning"))
            return resultCode;
        // Once the shift has run over, an X report is refused while a Z is still allowed, since
        // the Z is what ends such a shift.
        if (currentMode() == shtrihShiftOverMode)
            return answer(shtrihShiftOver, QStringLiteral("Смена превысила 24 часа"));
        dev.printReport(QStringLiteral("X"));
        return 0;
    }

    int PrintReportWithCleaning() override
    {
        Locker locked(&dev.lock);
        if (!reportAllowed("PrintReportWithCleaning"))
            return resultCode;
        // No shift is open, so there is nothing for a Z to close. An X report is not refused for
        // this.
        if (currentMode() == shtrihShiftClosed)
            return answer(shtrihWrongMode, QStringLiteral("Команда не поддерживается в данном режиме"));
        dev.printReport(QStringLiteral("Z"));
        // The report is already kept and the shift closed when the link goes.
        return loseLink();
    }

    int WaitForPrinting() override
    {
        Locker locked(&dev.lock);
        // After a close without paper this repeats the paper-out answer until ContinuePrint clears
        // printPending.
        if (act("WaitForPrinting") && dev.printPending)
            return answer(shtrihPaperOut, QStringLiteral("Нет чековой ленты"));
        return resultCode;
    }

    // Takes no lock, because the call lasts until the dialog is closed.
    void ShowProperties() override { showSimulatedProperties(DeviceDrivers::drvFR); }

    int ResultCode() const override { return resultCode; }
    QString ResultCodeDescription() const override { return description; }
    int ECRMode() const override { return mode; }

private:
    // A method of a connected register.
    bool act(const QString &member)
    {
        // The call is journaled and counted even when the register then turns out not to be
        // connected.
        if (!begin(member))
            return false;
        return dev.connected || fail(noLink, noLinkText);
    }

    // A report needs the register connected, no check open and no print pending.
    bool reportAllowed(const QString &member)
    {
        if (!act(member))
            return false;
        // Tested before the open check, so a pending print decides the answer when both hold.
        if (dev.printPending)
            return fail(shtrihWaitsContinue, QStringLiteral("Ожидание команды продолжения печати"));
        if (dev.open)
            return fail(shtrihWrongMode, QStringLiteral("Команда не поддерживается в данном режиме"));
        return true;
    }

    int currentMode() const
    {
        // The switch overrides the real state for the status and also for the shift tests in
        // position and in the reports.
        const QVariant forced = DeviceDrivers::setting(dev.driver, "ecr_mode");
        if (forced.isValid())
            return forced.toInt();
        // An open check hides an expired shift, so a check begun in time can still get more
        // positions after the 24 hours.
        if (dev.open)
            return shtrihCheckOpen;
        if (!dev.shiftOpen)
            return shtrihShiftClosed;
        // Counted in seconds from the first sale: exactly 86400 is still an open shift, 86401 is
        // over.
        return dev.firstSale.secsTo(now()) > 24 * 3600 ? shtrihShiftOverMode : shtrihShiftOpen;
    }

    int cash(const QString &member, const QString &direction)
    {
        Locker locked(&dev.lock);
        if (!act(member))
            return resultCode;
        if (dev.open)
            return answer(shtrihWrongMode, QStringLiteral("Команда не поддерживается в данном режиме"));
        // The sum comes from Summ1, the same property that holds the cash part when a check is
        // closed.
        dev.registerCash(direction, summ1);
        return 0;
    }

    int printLine(const QString &member, const QString &text)
    {
        Locker locked(&dev.lock);
        if (act(member))
            dev.print(text);
        return resultCode;
    }

    int paperMove(const QString &member, const QString &entry)
    {
        Locker locked(&dev.lock);
        if (act(member))
            dev.move(entry);
        return resultCode;
    }

    int position(const QString &member, const QString &operation)
    {
        Locker locked(&dev.lock);
        if (!act(member))
            return resultCode;
        if (dev.printPending)
            return answer(shtrihWaitsContinue, QStringLiteral("Ожидание команды продолжения печати"));
        if (currentMode() == shtrihShiftOverMode)
            return answer(shtrihShiftOver, QStringLiteral("Смена превысила 24 часа"));
        // A sale cannot join an open return, nor a return an open sale. The refusal comes before
        // the shift is touched, so it cannot open one.
        if (!addPosition(operation, price, quantity))
            return answer(shtrihWrongMode, QStringLiteral("Команда не поддерживается в данном режиме"));
        // The 24 hours run from the first position, not from the close of its check.
        if (!dev.shiftOpen) {
            dev.shiftOpen = true;
            dev.firstSale = now();
        }
        return 0;
    }

    QString line;
    double quantity = 0;
    double price = 0;
    int department = 0;
    double summ1 = 0;
    double summ2 = 0;
    int tax1 = 0;
    int feedLines = 0;
    bool partialCut = false;
    int mode = 0;
};

// Differs from SimulatedDrvFR in that each object must be enabled, and that sales, cash and
// closing need the device in mode 1. The Mode property is only a request; SetMode, after the
// password matches, makes it the device's mode, which all objects of this driver share.
class SimulatedFprnM45 : public IFprnM45, private SimulatedRegister
{
public:
    SimulatedFprnM45() : SimulatedRegister(DeviceDrivers::fprnM45) {}

    void setDeviceEnabled(bool on) override
    {
        Locker locked(&dev.lock);
        // Switching off is journaled but meets no switch and cannot fail.
        if (!on) {
            dev.note(QStringLiteral("DeviceEnabled=false"));
            enabled = false;
            return;
        }
        // Throws before begin, so such an attempt is neither journaled nor counted, and enabled
        // stays as it was.
        const QString notReady = DeviceDrivers::setting(dev.driver, "not_ready").toString();
        if (!notReady.isEmpty())
            throw DeviceError(notReady);
        // A code switch or a lost link leaves the object disabled with the code in ResultCode. An
        // exception from begin keeps the old value.
        enabled = begin("DeviceEnabled", QStringLiteral("DeviceEnabled=true"));
        if (enabled)
            dev.endDocument();
    }

    bool DeviceEnabled() const override { return enabled; }
    void setCaption(const QString &text) override { property("Caption", caption, text); }
    QString Caption() const override { return caption; }
    void setPassword(const QString &text) override { property("Password", password, text); }
    QString Password() const override { return password; }
    void setMode(int value) override { property("Mode", mode, value); }
    int Mode() const override { return mode; }
    void setName(const QString &text) override { property("Name", name, text); }
    QString Name() const override { return name; }
    void setPrice(double value) override { property("Price", price, value); }
    double Price() const override { return price; }
    void setQuantity(double value) override { property("Quantity", quantity, value); }
    double Quantity() const override { return quantity; }
    void setDepartment(int value) override { property("Department", department, value); }
    int Department() const override { return department; }
    void setTaxTypeNumber(int value) override { property("TaxTypeNumber", taxType, value); }
    int TaxTypeNumber() const override { return taxType; }
    void setTypeClose(int value) override { property("TypeClose", typeClose, value); }
    int TypeClose() const override { return typeClose; }
    void setSumm(double value) override { property("Summ", summ, value); }
    double Summ() const override { return summ; }
    void setReportType(int value) override { property("ReportType", reportType, value); }
    int ReportType() const override { return reportType; }

    int PrintString() override { return paperMove("PrintString", caption, true); }
    int FullCut() override { return paperMove("FullCut", cutEntry, false); }
    int PartialCut() override { return paperMove("PartialCut", cutEntry, false); }

    int SetMode() override
    {
        Locker locked(&dev.lock);
        if (!act("SetMode"))
            return resultCode;
        // Mode X has a password setting of its own; every other mode shares mode_password. On a
        // mismatch the device stays in the mode it was in.
        const QString expected = mode == atolModeX ? DeviceDrivers::setting(dev.driver, "x_password", "29").toString()
                                                   : DeviceDrivers::setting(dev.driver, "mode_password", "30").toString();
        if (password != expected)
            return answer(atolWrongPassword, QStringLiteral("Неверный пароль"));
        dev.mode = mode;
        return 0;
    }

    int Registration() override { return position("Registration", "sale"); }
    int Return() override { return position("Return", "return"); }
    // The amount paid is taken from Price, the same property that holds a position's price.
    int Delivery() override { return closeOpen("Delivery", price); }

    int CloseCheck() override
    {
        Locker locked(&dev.lock);
        // Pays exactly the total, so there is no change. Without an open check the 0 is not used
        // as a payment, because closeOpen refuses first.
        return closeOpen("CloseCheck", dev.open ? dev.open->total : 0);
    }

    int CancelCheck() override
    {
        Locker locked(&dev.lock);
        // The register must be in mode 1 to cancel, or the check stays open.
        if (act("CancelCheck") && inRegistration()) {
            dev.open.reset();
            dev.endDocument();
        }
        return resultCode;
    }

    int GetStatus() override
    {
        Locker locked(&dev.lock);
        // The answer can be ignored because act leaves its code in resultCode.
        act("GetStatus");
        return resultCode;
    }

    int CashInCome() override { return cash("CashInCome", "in"); }
    int CashOutCome() override { return cash("CashOutCome", "out"); }

    int Report() override
    {
        Locker locked(&dev.lock);
        if (!act("Report"))
            return resultCode;
        // Type and entered mode must agree: type 2 in mode 2 prints an X, type 1 in mode 3 prints
        // a Z, and any other pair is refused, as is a report during an open check.
        const bool x = reportType == atolReportX && dev.mode == atolModeX;
        const bool z = reportType == atolReportZ && dev.mode == atolModeZ;
        if (dev.open || !(x || z))
            return answer(atolNoReport, QStringLiteral("Отчет не поддерживается в данном режиме"));
        dev.printReport(x ? QStringLiteral("X") : QStringLiteral("Z"));
        return 0;
    }

    void ShowProperties() override { showSimulatedProperties(DeviceDrivers::fprnM45); }

    bool SessionOpened() const override
    {
        // Reads the device even when this object is not enabled. The call is journaled but meets
        // no switch and leaves the last result alone.
        Locker locked(&dev.lock);
        dev.note(QStringLiteral("SessionOpened"));
        return dev.shiftOpen;
    }

    int CheckState() const override
    {
        Locker locked(&dev.lock);
        // Answers 0 without an open check, 1 for a sale and 2 for a return, and leaves no trace in
        // the journal.
        if (!dev.open)
            return 0;
        return dev.open->operation == "sale" ? 1 : 2;
    }

    int ResultCode() const override { return resultCode; }
    QString ResultDescription() const override { return description; }

private:
    // A method of an enabled register; a register that is not enabled cannot be reached at all.
    bool act(const QString &member)
    {
        // Thrown before begin, so nothing is journaled or counted, unlike an unconnected
        // SimulatedDrvFR, which answers a code.
        if (!enabled)
            throw DeviceError(QStringLiteral("Устройство не включено"));
        return begin(member);
    }

    bool inRegistration()
    {
        // Looks at the mode entered by SetMode, not at the Mode property of this object.
        return dev.mode == 1 || fail(atolWrongMode, QStringLiteral("Не поддерживается в данном режиме"));
    }

    int paperMove(const QString &member, const QString &entry, bool line)
    {
        Locker locked(&dev.lock);
        if (act(member)) {
            // A printed line joins the open check or the loose lines; a cut goes only on the paper
            // and ends the document.
            if (line)
                dev.print(entry);
            else
                dev.move(entry);
        }
        return resultCode;
    }

    int position(const QString &member, const QString &operation)
    {
        Locker locked(&dev.lock);
        // act comes first, so its failure decides the code and the mode is not looked at.
        if (!act(member) || !inRegistration())
            return resultCode;
        if (!addPosition(operation, price, quantity))
            return answer(atolWrongMode, QStringLiteral("Не поддерживается в данном режиме"));
        return 0;
    }

    int cash(const QString &member, const QString &direction)
    {
        Locker locked(&dev.lock);
        if (!act(member) || !inRegistration())
            return resultCode;
        if (dev.open)
            return answer(atolWrongMode, QStringLiteral("Не поддерживается в данном режиме"));
        // The sum comes from Summ, unlike Delivery, which pays with Price.
        dev.registerCash(direction, summ);
        return 0;
    }

    int closeOpen(const QString &member, double paid)
    {
        Locker locked(&dev.lock);
        if (!act(member) || !inRegistration())
            return resultCode;
        if (!dev.open)
            return answer(atolWrongMode, QStringLiteral("Не поддерживается в данном режиме"));
        // Half a cent of tolerance, as in CloseCheck of SimulatedDrvFR.
        if (paid + 0.005 < dev.open->total)
            return answer(atolPaidShort, QStringLiteral("Вносимая сумма меньше суммы чека"));
        // TypeClose 0 pays in cash and any other value by card. The whole amount handed over is
        // kept: 100 for a total of 80 is registered as cash 100, and makeFiscalReport later counts
        // 80.
        return close(typeClose == 0 ? paid : 0, typeClose == 0 ? 0 : paid, atolPaperOut);
    }

    bool enabled = false;
    QString caption;
    QString password;
    // The mode asked for; it has no effect on sales until SetMode enters it.
    int mode = 0;
    QString name;
    double price = 0;
    double quantity = 0;
    int department = 0;
    int taxType = 0;
    int typeClose = 0;
    double summ = 0;
    int reportType = 0;
};

}

// Sums the checks without changing them, so the same list can give several X reports and then a Z.
// Only the kind "Z" marks the report as closed.
DeviceDrivers::TFiscalReport makeFiscalReport(const QString &kind, int shift,
                                              const QList<DeviceDrivers::TRegisteredCheck> &checks)
{
    DeviceDrivers::TFiscalReport report;
    report.kind = kind;
    report.shift = shift;
    report.closed = kind == "Z";
    for (const DeviceDrivers::TRegisteredCheck &check : checks) {
        // The change given back is no takings: the cash part is what the card did not pay.
        const double card = std::min(check.card, check.total);
        // For a total of 100 with 30 by card and 100 in cash, the card counts 30 and the cash 70.
        // A card payment of 120 is capped at 100 and leaves 0 for cash.
        const double cash = cents(check.total - card);
        // Returns are summed in fields of their own as positive amounts, not subtracted from the
        // sales.
        if (check.operation == "return") {
            ++report.returns;
            report.return_cash = cents(report.return_cash + cash);
            report.return_card = cents(report.return_card + card);
        } else {
            ++report.sales;
            report.sale_cash = cents(report.sale_cash + cash);
            report.sale_card = cents(report.sale_card + card);
        }
    }
    return report;
}

std::unique_ptr<IDrvFR> makeSimulatedDrvFR()
{
    return std::make_unique<SimulatedDrvFR>();
}

std::unique_ptr<IFprnM45> makeSimulatedFprnM45()
{
    return std::make_unique<SimulatedFprnM45>();
}

namespace DeviceDrivers {

QStringList fprnM45Journal()
{
    RegisterDevice &atol = device(fprnM45);
    // The result is copied while the lock is held, so the caller's list does not change with the
    // device.
    Locker locked(&atol.lock);
    return atol.paper;
}

void clearFprnM45Journal()
{
    RegisterDevice &atol = device(fprnM45);
    Locker locked(&atol.lock);
    // Clears only the paper; checks, reports, shift and received calls stay. clearRegister empties
    // them all.
    atol.paper.clear();
}

QStringList receivedMembers(const QString &driver)
{
    RegisterDevice &dev = device(driver);
    Locker locked(&dev.lock);
    return dev.received;
}

QStringList cashOperations(const QString &driver)
{
    RegisterDevice &dev = device(driver);
    Locker locked(&dev.lock);
    return dev.cashOperations;
}

QList<TFiscalReport> fiscalReports(const QString &driver)
{
    // The reports of stix1c are kept elsewhere; device() would answer with those of the other
    // register.
    if (driver == stix1c)
        return stix1cReports();
    RegisterDevice &dev = device(driver);
    Locker locked(&dev.lock);
    return dev.reports;
}

QString fiscalReportText(const TFiscalReport &report)
{
    // Sums go through valueText, so whole amounts appear without decimals, as in "sale_cash=70".
    // The word "closed" ends the text of a Z only.
    return "report " + report.kind + " shift=" + QString::number(report.shift) + " sales="
           + QString::number(report.sales) + " sale_cash=" + valueText(report.sale_cash) + " sale_card="
           + valueText(report.sale_card) + " returns=" + QString::number(report.returns) + " return_cash="
           + valueText(report.return_cash) + " return_card=" + valueText(report.return_card)
           + (report.closed ? " closed" : "");
}

QList<TRegisteredCheck> registeredChecks(const QString &driver)
{
    RegisterDevice &dev = device(driver);
    Locker locked(&dev.lock);
    return dev.checks;
}

void clearRegister(const QString &driver)
{
    RegisterDevice &dev = device(driver);
    Locker locked(&dev.lock);
    // Driver objects made earlier keep their properties. A SimulatedDrvFR must connect again,
    // while a SimulatedFprnM45 stays enabled but has to enter its mode again.
    dev.reset();
}

QString registerLogPath(const QString &driver)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/KUMBREX/devices/" + driver
           + ".log";
}

void setRegisterClock(const std::function<QDateTime()> &clock)
{
    // One clock serves both registers. An empty function brings back the system time.
    registerClock() = clock;
}

QRecursiveMutex &registerLock(const QString &driver)
{
    // stix1c has no RegisterDevice here, so it gets a mutex of its own.
    if (driver == stix1c) {
        static QRecursiveMutex portRegister;
        return portRegister;
    }
    // The mutex is recursive, so a thread that holds it over several steps can still call the
    // driver's methods.
    return device(driver).lock;
}

}
