/*
 * Simulates one fiscal register held in memory for the whole process, with server objects as
 * clients of it. Values such as port, price, quantity and payment kind are first staged in the
 * server object, and a later command slot uses them. A sale therefore runs in order: port and
 * rate, connect, access code, open check, price and quantity, register, payment kind, close.
 * Commands leave a code and a text in the server object, read back through slots 123 and 124,
 * while settings can force failures at chosen slots.
 */
#include "platform/SimulatedStix1c.h"

#include "platform/SimulatedRegisters.h"

#include <QLocale>
#include <QRecursiveMutex>

#include <cmath>
#include <optional>

namespace {

// Codes of the simulated register.
constexpr int noDevice = 1;
constexpr int notConnected = 2;
constexpr int wrongAccessCode = 3;
constexpr int noOpenCheck = 4;
constexpr int paidShort = 5;
constexpr int paperOut = 6;
constexpr int refused = 7;

using Locker = QMutexLocker<QRecursiveMutex>;

// With no fallback a missing setting reads as an empty string, which the failure switches below
// take as "off".
QString setting(const QString &key, const QVariant &fallback = {})
{
    return DeviceDrivers::setting(DeviceDrivers::stix1c, key, fallback).toString();
}

// Shortest plain notation without an exponent, so the journal shows 100 as "100" and 12.5 as
// "12.5".
QString number(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// The register itself, whatever server objects are made for it.
struct Stix1cDevice
{
    QRecursiveMutex lock;
    QStringList journal;
    // Closed checks since the last reset; a Z report leaves this list alone.
    QList<DeviceDrivers::TRegisteredCheck> checks;
    QList<DeviceDrivers::TRegisteredCheck> shiftChecks;   // registered since the last Z report
    QList<DeviceDrivers::TFiscalReport> reports;
    int shiftNumber = 1;
    bool connected = false;
    // Holds a value only between opening a check and closing or cancelling it.
    std::optional<DeviceDrivers::TRegisteredCheck> open;

    // An X or Z report of the shift's checks: a Z clears them, the next check opens the next shift.
    void printReport(const QString &kind)
    {
        // The report is built before the clearing below, so the first Z carries number 1 and that
        // shift's checks, and the next shift is 2.
        reports << makeFiscalReport(kind, shiftNumber, shiftChecks);
        if (kind != "Z")
            return;
        shiftChecks.clear();
        ++shiftNumber;
    }

    void reset()
    {
        journal.clear();
        checks.clear();
        shiftChecks.clear();
        reports.clear();
        shiftNumber = 1;
        connected = false;
        open.reset();
    }
};

// Built on first use and shared: a check opened through one server object can be closed through
// another, though staged values and result codes stay with each object.
Stix1cDevice &device()
{
    static Stix1cDevice stix;
    return stix;
}

class SimulatedStix1c : public Istix_1c
{
public:
    void initialise() override { call(7); }

    void slot28_connect() override
    {
        call(28);
        // A new object has port 0 and rate 0, so with the default settings slots 74 and 68 must
        // come first. A mismatch leaves an earlier connection as it was.
        if (port != setting("port", "1").toInt() || rate != setting("rate", "9600").toInt())
            answer(noDevice, "Нет устройства на порту COM" + QString::number(port));
        else
            device().connected = true;
        // Runs last, so a forced code replaces either outcome, yet a connection just made stays
        // made.
        forced(28);
    }

    void slot29_disconnect() override
    {
        call(29);
        device().connected = false;
    }

    void slot30_query_state() override { act(30); }
    void slot32_cut() override { act(32); }
    void slot33_feed() override { act(33); }

    void slot34_print_text() override
    {
        // Without an open check the slot still answers success and the text is kept nowhere.
        if (act(34) && dev().open)
            dev().open->lines << text;
    }

    void slot39_cancel_check() override
    {
        if (!act(39))
            return;
        if (!dev().open)
            answer(noOpenCheck, "Чек не открыт");
        dev().open.reset();
    }

    // Each refusal leaves the check open, so the close can be repeated. The closing text is only
    // journaled. Payment kind "P" books the paid amount as cash, any other value as card.
    void slot43_close_check(const QString &closing, double paid) override
    {
        if (!act(43, closing + " " + number(paid)))
            return;
        if (!dev().open || dev().open->total <= 0)
            return answer(noOpenCheck, "Чек не открыт");
        if (!setting("close_refused").isEmpty())
            return answer(refused, "Команда отвергнута устройством");
        // Half a hundredth of tolerance absorbs floating-point error: for a total of 10.00, 9.996
        // is accepted and 9.99 is short.
        if (paid + 0.005 < dev().open->total)
            return answer(paidShort, "Оплата меньше суммы чека");
        (kind == "P" ? dev().open->cash : dev().open->card) = paid;
        dev().checks << *dev().open;
        dev().shiftChecks << *dev().open;
        dev().open.reset();
        // The check is already registered here, so this code reports a printing problem, not a
        // lost sale.
        if (!setting("paper_out").isEmpty())
            answer(paperOut, "Нет бумаги");
    }

    void slot44_open_sale() override { openCheck(44, "sale"); }
    void slot45_open_return() override { openCheck(45, "return"); }
    void slot48_register_return() override { position(48, "return"); }
    void slot49_register_sale() override { position(49, "sale"); }
    void slot52_z_report() override { report(52, "Z"); }
    void slot53_x_report() override { report(53, "X"); }

    void slot68_baud_rate(int value) override
    {
        call(68, QString::number(value));
        rate = value;
    }

    void slot74_port(int value) override
    {
        call(74, QString::number(value));
        port = value;
    }

    void slot78_document_header(int value) override { call(78, QString::number(value)); }
    void slot112_receipt_header(int value) override { call(112, QString::number(value)); }

    void slot114_access_code(const QString &code) override
    {
        call(114);   // the code is a secret: not journaled
        accessCode = code;
    }

    void slot116_payment_kind(const QString &value) override
    {
        call(116, value);
        kind = value;
    }

    void slot118_price(double value) override
    {
        call(118, number(value));
        price = value;
    }

    void slot120_quantity(double value) override
    {
        call(120, number(value));
        quantity = value;
    }

    // Does not go through call(), which would reset the code to 0 before it could be read. A
    // raised failure here leaves no journal entry, unlike in call().
    int slot123_result_code() override
    {
        Locker locked(&device().lock);
        raise(123);
        dev().journal << "123";
        return code;
    }

    QString slot124_result_text() override
    {
        Locker locked(&device().lock);
        raise(124);
        dev().journal << "124";
        return description;
    }

    void slot131_text(const QString &value) override
    {
        call(131, value);
        text = value;
    }

    void slot134_feed_lines(int value) override { call(134, QString::number(value)); }

    void service_call(int slot, const QVariant &argument) override
    {
        // An invalid argument becomes a null string, so the slot is journaled by its number alone.
        call(slot, argument.isValid() ? argument.toString() : QString());
    }

    QVariant service_read(int slot) override
    {
        call(slot);
        return setting("read_" + QString::number(slot));
    }

private:
    static Stix1cDevice &dev() { return device(); }

    // The setting's text becomes the exception's message.
    static void raise(int slot)
    {
        const QString failing = setting("hresult_" + QString::number(slot));
        if (!failing.isEmpty())
            throw DeviceError(failing);
    }

    // Journals the slot, raises its HRESULT and answers success; the code switch of the slot is applied after it.
    void call(int slot, const QString &argument = QString())
    {
        Locker locked(&device().lock);
        // Written before raise(), so a call that throws is still in the journal: slot 74 with 3
        // gives "74 3". The throw also skips answer(), leaving the previous code and text in
        // place.
        dev().journal << (argument.isNull() ? QString::number(slot) : QString::number(slot) + " " + argument);
        raise(slot);
        answer(0, "Ошибок нет");
    }

    // With "code_after_34" set to 9 the answer is code 9 and "Ошибка 9", unless "code_text_34"
    // gives another text.
    void forced(int slot)
    {
        const QString forcedCode = setting("code_after_" + QString::number(slot));
        if (!forcedCode.isEmpty())
            answer(forcedCode.toInt(), setting("code_text_" + QString::number(slot), "Ошибка " + forcedCode));
    }

    // A slot that needs the device connected: false, with the code answered, when it must not act.
    bool act(int slot, const QString &argument = QString())
    {
        call(slot, argument);
        if (!dev().connected) {
            answer(notConnected, "Нет связи с ФР");
            return false;
        }
        // call() has just set the code to 0, so only a non-zero forced code stops the action here.
        forced(slot);
        return code == 0;
    }

    void openCheck(int slot, const QString &operation)
    {
        if (!act(slot))
            return;
        // Compared as text, so "0" does not match the default "0000".
        if (accessCode != setting("access_code", "0000"))
            return answer(wrongAccessCode, "Неверный пароль доступа");
        dev().open = DeviceDrivers::TRegisteredCheck();
        dev().open->operation = operation;
    }

    void report(int slot, const QString &kind)
    {
        if (!act(slot))
            return;
        // X and Z alike are refused while a check is open, so no check spans two shifts.
        if (dev().open)
            return answer(refused, "Команда отвергнута устройством");
        dev().printReport(kind);
    }

    void position(int slot, const QString &operation)
    {
        if (!act(slot))
            return;
        // A sale position in a return check, or the reverse, is answered as if no check were open.
        if (!dev().open || dev().open->operation != operation)
            return answer(noOpenCheck, "Чек не открыт");
        // The running total is rounded, not the position: 10.00 plus 3.333 × 1.5 is 14.9995 and
        // becomes 15.00. Price and quantity stay staged, so a repeated call adds the same position
        // again.
        dev().open->total = std::round((dev().open->total + price * quantity) * 100) / 100;
    }

    // Sets both values together; the last answer within a slot is the one the caller reads.
    void answer(int value, const QString &text)
    {
        code = value;
        description = text;
    }

    int port = 0;
    int rate = 0;
    QString accessCode;
    QString kind;
    QString text;
    double price = 0;
    double quantity = 0;
    int code = 0;
    QString description;
};

}

std::unique_ptr<Istix_1c> makeSimulatedStix1c()
{
    return std::make_unique<SimulatedStix1c>();
}

// Returns a copy taken under the lock, which later reports do not change.
QList<DeviceDrivers::TFiscalReport> stix1cReports()
{
    Locker locked(&device().lock);
    return device().reports;
}

namespace DeviceDrivers {

QStringList stix1cJournal()
{
    Locker locked(&device().lock);
    return device().journal;
}

QList<TRegisteredCheck> stix1cChecks()
{
    Locker locked(&device().lock);
    return device().checks;
}

// Server objects that already exist keep their staged values but must connect again.
void clearStix1c()
{
    Locker locked(&device().lock);
    device().reset();
}

}
