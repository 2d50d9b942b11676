#pragma once

#include <QDateTime>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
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

// "AddIn.DrvFR": the Shtrih-M fiscal register driver. Each method answers ResultCode (0 = success) and leaves it
// with ResultCodeDescription; a DeviceError is the driver itself failing.
class IDrvFR
{
public:
    virtual ~IDrvFR() = default;
    virtual void setStringForPrinting(const QString &text) = 0;   // the next line, or the next position's name
    virtual QString StringForPrinting() const = 0;
    virtual void setQuantity(double quantity) = 0;
    virtual double Quantity() const = 0;
    virtual void setPrice(double price) = 0;
    virtual double Price() const = 0;
    virtual void setDepartment(int department) = 0;
    virtual int Department() const = 0;
    virtual void setSumm1(double sum) = 0;   // paid in cash
    virtual double Summ1() const = 0;
    virtual void setSumm2(double sum) = 0;   // paid by card
    virtual double Summ2() const = 0;
    virtual void setTax1(int group) = 0;
    virtual int Tax1() const = 0;
    virtual void setStringQuantity(int lines) = 0;   // the lines FeedDocument feeds
    virtual int StringQuantity() const = 0;
    virtual void setCutType(bool partial) = 0;
    virtual bool CutType() const = 0;

    virtual int Connect() = 0;
    virtual int Disconnect() = 0;
    virtual int PrintString() = 0;
    virtual int PrintWideString() = 0;
    virtual int Sale() = 0;          // opens a sale check with the position, or adds the position to it
    virtual int ReturnSale() = 0;    // the same for a return check
    virtual int CloseCheck() = 0;    // pays Summ1 and Summ2 and registers the open check
    virtual int ContinuePrint() = 0;
    virtual int CancelCheck() = 0;
    virtual int CutCheck() = 0;
    virtual int FeedDocument() = 0;
    virtual int OpenDrawer() = 0;
    virtual int GetShortECRStatus() = 0;   // reads ECRMode
    virtual int CashInCome() = 0;    // registers Summ1 put into the till
    virtual int CashOutCome() = 0;   // registers Summ1 taken out of the till
    virtual int PrintReportWithoutCleaning() = 0;   // the X report: the shift's totals, the shift stays open
    virtual int PrintReportWithCleaning() = 0;      // the Z report: the shift's totals cleared, the shift closed
    virtual int WaitForPrinting() = 0;              // the code of the print still pending, 0 when none
    virtual void ShowProperties() = 0;              // the driver's own settings dialog

    virtual int ResultCode() const = 0;
    virtual QString ResultCodeDescription() const = 0;
    // 2 shift open, 3 shift open over 24 hours, 4 shift closed, 8 a check open; other values are the device's.
    virtual int ECRMode() const = 0;
};

// "AddIn.FprnM45": the ATOL fiscal register driver, also used as a plain printer of text lines. Each method answers
// ResultCode (0 = success) and leaves it with ResultDescription; a DeviceError is the driver itself failing.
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
    virtual void setPassword(const QString &password) = 0;   // of the mode SetMode enters
    virtual QString Password() const = 0;
    virtual void setMode(int mode) = 0;   // 1 registration
    virtual int Mode() const = 0;
    virtual void setName(const QString &name) = 0;   // of the next position
    virtual QString Name() const = 0;
    virtual void setPrice(double price) = 0;   // of the next position; for Delivery the sum paid
    virtual double Price() const = 0;
    virtual void setQuantity(double quantity) = 0;
    virtual double Quantity() const = 0;
    virtual void setDepartment(int department) = 0;
    virtual int Department() const = 0;
    virtual void setTaxTypeNumber(int number) = 0;
    virtual int TaxTypeNumber() const = 0;
    virtual void setTypeClose(int type) = 0;   // 0 cash, 1 card
    virtual int TypeClose() const = 0;
    virtual void setSumm(double sum) = 0;   // of the next cash operation
    virtual double Summ() const = 0;
    virtual void setReportType(int type) = 0;   // of the next Report: 1 the Z report (mode 3), 2 the X report (mode 2)
    virtual int ReportType() const = 0;

    // Prints the caption as one line; raises DeviceError while the device is not enabled.
    virtual int PrintString() = 0;
    virtual int FullCut() = 0;
    virtual int PartialCut() = 0;
    virtual int SetMode() = 0;        // enters Mode with Password
    virtual int Registration() = 0;   // opens a sale check with the position, or adds the position to it
    virtual int Return() = 0;         // the same for a return check
    virtual int Delivery() = 0;       // pays Price by TypeClose and registers the open check
    virtual int CloseCheck() = 0;     // registers the open check paid in full by TypeClose
    virtual int CancelCheck() = 0;
    virtual int GetStatus() = 0;
    virtual int CashInCome() = 0;    // registers Summ put into the till, in mode 1
    virtual int CashOutCome() = 0;   // registers Summ taken out of the till, in mode 1
    virtual int Report() = 0;         // prints the report of ReportType in its mode
    virtual void ShowProperties() = 0;   // the driver's own settings dialog

    virtual bool SessionOpened() const = 0;   // whether the register's shift is open
    virtual int CheckState() const = 0;   // 0 no check open
    virtual int ResultCode() const = 0;
    virtual QString ResultDescription() const = 0;
};

// Istix_1c, the interface of the fiscal register on a COM port (COM class Costix_1c), its members named by their
// slot in the interface. A failing HRESULT of any member raises DeviceError; slot 123 answers the code of the last
// call (0 success) and slot 124 its description.
class Istix_1c
{
public:
    virtual ~Istix_1c() = default;
    virtual void initialise() = 0;   // slot 7
    virtual void slot28_connect() = 0;
    virtual void slot29_disconnect() = 0;
    virtual void slot30_query_state() = 0;
    virtual void slot32_cut() = 0;
    virtual void slot33_feed() = 0;
    virtual void slot34_print_text() = 0;
    virtual void slot39_cancel_check() = 0;
    virtual void slot43_close_check(const QString &text, double paid) = 0;
    virtual void slot44_open_sale() = 0;
    virtual void slot45_open_return() = 0;
    virtual void slot48_register_return() = 0;
    virtual void slot49_register_sale() = 0;
    virtual void slot52_z_report() = 0;
    virtual void slot53_x_report() = 0;
    virtual void slot68_baud_rate(int rate) = 0;
    virtual void slot74_port(int port) = 0;
    virtual void slot78_document_header(int value) = 0;
    virtual void slot112_receipt_header(int value) = 0;
    virtual void slot114_access_code(const QString &code) = 0;
    virtual void slot116_payment_kind(const QString &kind) = 0;   // "P" cash, "D" card
    virtual void slot118_price(double price) = 0;
    virtual void slot120_quantity(double quantity) = 0;
    virtual int slot123_result_code() = 0;
    virtual QString slot124_result_text() = 0;
    virtual void slot131_text(const QString &text) = 0;
    virtual void slot134_feed_lines(int lines) = 0;
    // The service window's other members: a call with its one argument when the member takes one, and a reading
    // (taxes 143 to 149, date 75, state 82, time 151).
    virtual void service_call(int slot, const QVariant &argument = {}) = 0;
    virtual QVariant service_read(int slot) = 0;
};

// "DrvDspl.v1_2": the customer display driver, two rows of 20 characters. Its members raise DeviceError.
class IDrvDspl
{
public:
    virtual ~IDrvDspl() = default;
    virtual void setEnable(int enable) = 0;   // 1 on, 0 off; the other members need it on
    virtual void ClearDispl() = 0;
    // Shows the text from the position on: the first 20 characters on the upper row, the next 20 on the lower.
    virtual void EnterStr(int position, const QString &text) = 0;
    // Runs the text along the row (1 upper, 2 lower); the other arguments are the driver's own, passed as 0.
    virtual void FRunStr(const QString &text, int row, int a, int b, int c, int d) = 0;
};

// "AddIn.Scale45": the Shtrih-SLIM scales driver. The weight is read only while the device is enabled.
class IScale45
{
public:
    virtual ~IScale45() = default;
    virtual void setDeviceEnabled(bool enabled) = 0;
    virtual void ReadWeight() = 0;
    virtual double Weight() const = 0;   // kilograms, of the last reading
    virtual void ShowProperties() = 0;   // the driver's own settings dialog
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
inline const QString drvDspl = QStringLiteral("DrvDspl.v1_2");
inline const QString stix1c = QStringLiteral("Costix_1c");
inline const QString scale45 = QStringLiteral("AddIn.Scale45");
inline const QString massaK = QStringLiteral("MassaK");     // old model range (TScaleMassa)
inline const QString massaK2 = QStringLiteral("MassaK2");   // new model range (TScale)

// Each creation throws DeviceError when the driver is not installed.
std::unique_ptr<IDrvFR> createDrvFR();
std::unique_ptr<IFprnM45> createFprnM45();
std::unique_ptr<Istix_1c> createStix1c();
std::unique_ptr<IDrvDspl> createDrvDspl();
std::unique_ptr<IScale45> createScale45();
std::unique_ptr<IScale> createMassaK(const QString &driver);   // massaK or massaK2

// The devices settings file: "Kumbrex/KumbrexDevices.ini" in the per-user configuration folder.
//   every driver:  device = simulated | none
//   fiscal registers (drvFR, fprnM45):
//                  <Member>_code: the code a method answers without acting (<Member>_text its description);
//                  <Member>_error: raised by that method; both from the method's call <Member>_from on (default
//                  1, counted since the register was cleared); paper_out: the close registers the check, then answers
//                  that the paper ran out (on Shtrih-M ContinuePrint ends the print); link_lost: the close registers
//                  the check (or a Z report its report), then the link is gone until the switch is cleared; line_error: a printed line holding
//                  that text raises
//   Shtrih-M:      ecr_mode (the mode GetShortECRStatus reads while set)
//   ATOL register: not_ready (the register's answer when enabled: it is raised while set), mode_password (the
//                  password of modes 1 and 3, default "30"), x_password (the password of mode 2, default "29")
//   COM-port register (stix1c): hresult_<slot>: that slot's failing HRESULT (raised); code_after_<slot>: the code
//                  slot 123 answers after that slot (code_text_<slot> its description); port, rate, access_code
//                  (where the device answers, defaults 1, 9600, "0000"); close_refused: slot 43 answers a code and
//                  registers nothing; paper_out: slot 43 registers the check, then answers that the paper ran out;
//                  read_<slot>: what service_read of that slot answers
//   display:       <Member>_error: raised by that member (Enable, ClearDispl, EnterStr, FRunStr)
//   scales:        grams (the weight on the pan, default 0), read_error (raised by ReadWeight when set)
//   Massa-K:       stable (default 1), connection (where the scales answer; any when unset),
//                  open_answer, read_answer (forced answers), close_error (raised by CloseConnection when set)
QString settingsPath();
QVariant setting(const QString &driver, const QString &key, const QVariant &fallback = {});
void setSetting(const QString &driver, const QString &key, const QVariant &value);
void clearSettings();

// The members the simulated Shtrih-SLIM scales were told since they were last cleared ("ShowProperties").
QStringList scale45Journal();
void clearScale45Journal();

// The driver names whose ShowProperties was called since they were last cleared; each call also shows the small
// modal window "driver_properties" naming the driver, closed by its "OK".
QStringList propertiesJournal();
void clearPropertiesJournal();

// What the simulated ATOL register has printed since it was last cleared, one entry per line, "<cut>" for a cut.
QStringList fprnM45Journal();
void clearFprnM45Journal();

// A check a simulated fiscal register registered.
struct TRegisteredCheck
{
    QString operation;   // "sale" or "return"
    double total = 0;    // of its positions
    double cash = 0;
    double card = 0;
    QStringList lines;   // printed while it was open
};

// An X or Z report a simulated fiscal register printed: the totals of its shift's checks by payment.
struct TFiscalReport
{
    QString kind;   // "X" or "Z"
    int shift = 0;  // the register's shift number, from 1
    int sales = 0;
    double sale_cash = 0;
    double sale_card = 0;
    int returns = 0;
    double return_cash = 0;
    double return_card = 0;
    bool closed = false;   // a Z: the totals cleared, the next check opens the next shift
};

// The X and Z reports a simulated fiscal register (drvFR, fprnM45 or stix1c) printed since it was last cleared; a
// run also appends each to the register's log file as a line "report Z shift=1 sales=1 ... closed".
QList<TFiscalReport> fiscalReports(const QString &driver);
// The line of a report in the log files.
QString fiscalReportText(const TFiscalReport &report);

// The cash operations a simulated fiscal register registered since it was last cleared: "in 500", "out 200".
QStringList cashOperations(const QString &driver);

// What a simulated fiscal register (drvFR or fprnM45) received since it was last cleared: its members with their
// values ("Price=950", "CloseCheck"), and the checks it registered. A run also appends both to the file
// registerLogPath(driver).
QStringList receivedMembers(const QString &driver);
QList<TRegisteredCheck> registeredChecks(const QString &driver);
// Empties the journal and sets the register back as new: shift closed, nothing open, the link up.
void clearRegister(const QString &driver);
// <data folder>/KUMBREX/devices/<driver>.log
QString registerLogPath(const QString &driver);
// The clock the simulated registers read (the 24 hours of a shift); the system clock when empty.
void setRegisterClock(const std::function<QDateTime()> &clock);

// What the simulated COM-port register received since it was last cleared ("74 3", "131 Чек", "43  1000"), and the
// checks it registered.
QStringList stix1cJournal();
QList<TRegisteredCheck> stix1cChecks();
void clearStix1c();

// The simulated customer display: its two rows as shown now, and the members it received since it was last
// cleared ("Enable=1", "EnterStr(0, <text>)").
QStringList displayRows();
QStringList displayJournal();
void clearDisplay();

// A register is one device whatever driver objects are made for it: the workstation holds its lock (drvFR, stix1c or
// fprnM45) for a whole operation, and each simulated member takes it too.
QRecursiveMutex &registerLock(const QString &driver);

}
