/*
 * Shows a small modal dialog in place of a driver's properties window and remembers which drivers
 * asked for it. The list is shared by the process and guarded by a mutex.
 */
#include "platform/SimulatedRegisters.h"

#include <QDialog>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct PropertiesJournal
{
    QMutex lock;
    QStringList drivers;
};

PropertiesJournal &journal()
{
    static PropertiesJournal properties;
    return properties;
}

}

void showSimulatedProperties(const QString &driver)
{
    {
        // The lock ends with this block. exec() below runs an event loop until the dialog closes,
        // and a reader of the journal would otherwise block on this non-recursive mutex.
        QMutexLocker locked(&journal().lock);
        journal().drivers << driver;
    }
    QDialog dialog;
    dialog.setObjectName("driver_properties");
    dialog.setWindowTitle(driver);
    auto *layout = new QVBoxLayout(&dialog);
    // Gets the dialog as its parent through addWidget and is deleted with it.
    auto *name = new QLabel(driver);
    name->setObjectName("lbl_driver");
    layout->addWidget(name);
    auto *ok = new QPushButton("OK");
    ok->setObjectName("btn_ok");
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
}

namespace DeviceDrivers {

QStringList propertiesJournal()
{
    QMutexLocker locked(&journal().lock);
    return journal().drivers;
}

void clearPropertiesJournal()
{
    QMutexLocker locked(&journal().lock);
    journal().drivers.clear();
}

}
