/*
 * Simulates a display of two rows of 20 characters. The rows and the journal live in one shared
 * device, while each driver object has its own enabled flag. A call is journaled first, may then
 * throw through its error switch or because the object is not enabled, and only after that changes
 * the rows. displayRows and displayJournal hand out copies taken under the lock.
 */
#include "platform/SimulatedDisplay.h"

#include <QRecursiveMutex>

namespace {

constexpr int rowWidth = 20;

using Locker = QMutexLocker<QRecursiveMutex>;

// The display itself: what its rows show and what it was told, whatever driver objects are made for it.
struct DisplayDevice
{
    // Recursive because ClearDispl, EnterStr and FRunStr hold it while begin locks it again.
    QRecursiveMutex lock;
    QStringList rows{QString(rowWidth, ' '), QString(rowWidth, ' ')};
    QStringList journal;

    void clearRows() { rows = {QString(rowWidth, ' '), QString(rowWidth, ' ')}; }
};

DisplayDevice &display()
{
    static DisplayDevice device;
    return device;
}

QString row(const QString &text)
{
    return text.left(rowWidth).leftJustified(rowWidth, ' ');
}

class SimulatedDrvDspl : public IDrvDspl
{
public:
    void setEnable(int value) override
    {
        // begin may throw, and then enabled keeps its old value. Only the value 1 enables; any
        // other disables.
        begin("Enable", "Enable=" + QString::number(value));
        enabled = value == 1;
    }

    void ClearDispl() override
    {
        Locker locked(&display().lock);
        act("ClearDispl", "ClearDispl");
        display().clearRows();
    }

    void EnterStr(int position, const QString &text) override
    {
        Locker locked(&display().lock);
        act("EnterStr", "EnterStr(" + QString::number(position) + ", " + text + ")");
        // The position counts from 0 over both rows as one line of 40: "ABCD" at 18 ends the first
        // row with "AB" and starts the second with "CD". Text past 40 is cut, and everything
        // outside the new text becomes blank.
        const QString shown = QString(2 * rowWidth, ' ').replace(position, text.size(), text).left(2 * rowWidth);
        display().rows = {shown.left(rowWidth), shown.mid(rowWidth, rowWidth)};
    }

    void FRunStr(const QString &text, int rowNumber, int a, int b, int c, int d) override
    {
        Locker locked(&display().lock);
        act("FRunStr", QStringLiteral("FRunStr(%1, %2, %3, %4, %5, %6)").arg(text).arg(rowNumber).arg(a).arg(b).arg(c).arg(d));
        // Another row number is journaled but changes nothing.
        if (rowNumber == 1 || rowNumber == 2)
            display().rows[rowNumber - 1] = row(text);
    }

private:
    // Journals the member and raises its switch.
    static void begin(const QString &member, const QString &entry)
    {
        Locker locked(&display().lock);
        display().journal << entry;
        // The switch is named after the member, for example "EnterStr_error".
        const QString error = DeviceDrivers::setting(DeviceDrivers::drvDspl, member + "_error").toString();
        if (!error.isEmpty())
            throw DeviceError(error);
    }

    void act(const QString &member, const QString &entry) const
    {
        begin(member, entry);
        if (!enabled)
            throw DeviceError(QStringLiteral("Дисплей не включен"));
    }

    bool enabled = false;
};

}

std::unique_ptr<IDrvDspl> makeSimulatedDrvDspl()
{
    return std::make_unique<SimulatedDrvDspl>();
}

namespace DeviceDrivers {

QStringList displayRows()
{
    Locker locked(&display().lock);
    return display().rows;
}

QStringList displayJournal()
{
    Locker locked(&display().lock);
    return display().journal;
}

void clearDisplay()
{
    // The enabled flags belong to the driver objects and are not reset here.
    Locker locked(&display().lock);
    display().journal.clear();
    display().clearRows();
}

}
