#pragma once

#include <QList>
#include <QString>

// One row of the signed-in employee's interfaces on this workplace.
struct TEmployeeInterfaceRow
{
    int interface = 0;       // s_interfaces.value
    QString interfacename;
    int employeeid = 0;
    QString emp_name;
};

// What an employee may do on this workplace, in the order the checks run.
enum class employee_entry { unknown, not_a_user, not_on_workplace, no_interfaces, allowed };

struct TEmployeeEntryCheck
{
    employee_entry result = employee_entry::unknown;
    // When allowed: the employee's interfaces on this workplace, by number.
    QList<TEmployeeInterfaceRow> interfaces;
};

// Checks the employee (0 when the code matched none) on the main connection: known and not deleted, a user of the
// system, allowed on this workplace, with at least one interface. A failed query raises.
TEmployeeEntryCheck check_employee_entry(int employee_id);

// Usage statistics: the interface's row of p_interface_statistic gets the time of this opening (a new row carries
// the caption); a failure goes to the screen log.
void record_interface_use(int interface, const QString &caption);
