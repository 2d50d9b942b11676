/*
 * Decides whether an employee may enter at this workplace and with which interfaces, and
 * separately notes when an interface was last used. The check goes through user status, workplace
 * and interfaces in turn and stops at the first obstacle, so its result names one reason. Both
 * functions work through the DM_BASE connection, but only the statistics catch errors; those of
 * the check reach its caller.
 */
#include "core/point/EmployeeEntry.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"

#include <QSqlQuery>

#include <stdexcept>

TEmployeeEntryCheck check_employee_entry(int employee_id)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    QSqlQuery found = run_query(db, "SELECT e.id as employeeid, e.name as emp_name, e.mark_deleted, e.isuser "
                                    "FROM s_employee as e WHERE e.id = ?",
                                {employee_id});
    // A missing employee and one marked as deleted give the same answer.
    if (!found.next() || found.value("mark_deleted").toInt() == 1)
        return {employee_entry::unknown, {}};
    if (found.value("isuser").toInt() == 0)
        return {employee_entry::not_a_user, {}};
    if (!run_query(db, "SELECT id FROM t_employee_workplace WHERE employeeid = ? and wpid = ?",
                   {employee_id, workplace_id})
             .next())
        return {employee_entry::not_on_workplace, {}};
    // Only interfaces with a value above 1 count: an employee whose single interface has value 1
    // ends here.
    if (!run_query(db, "SELECT ei.id FROM t_employee_interface as ei LEFT JOIN s_interfaces as i ON "
                       "i.id=ei.rollid WHERE ei.employeeid = ? and i.value>1",
                   {employee_id})
             .next())
        return {employee_entry::no_interfaces, {}};
    // Applies the same workplace and value conditions as the checks above, sorted by value, so
    // interfaces 5 and 2 are returned as 2, 5.
    QSqlQuery rows = run_query(
        db,
        "SELECT i.value as interface, i.name as interfacename, i.value as i_value, e.id as employeeid, e.name as "
        "emp_name, e.mark_deleted, e.isuser FROM s_employee as e LEFT JOIN t_employee_interface as tei ON "
        "tei.employeeid=e.id LEFT JOIN s_interfaces as i ON i.id=tei.rollid LEFT JOIN t_employee_workplace as "
        "tew ON tew.employeeid=e.id WHERE e.id = ? AND i.value>1 AND tew.wpid = ? ORDER BY i.value",
        {employee_id, workplace_id});
    TEmployeeEntryCheck check{employee_entry::allowed, {}};
    while (rows.next())
        check.interfaces.append({rows.value("interface").toInt(), rows.value("interfacename").toString(),
                                 rows.value("employeeid").toInt(), rows.value("emp_name").toString()});
    return check;
}

// Updates the row of a known interface or inserts its first one. The caption is written only on
// insertion, so a later change of it leaves the stored name alone. An error is reported and goes
// no further, so the caller carries on without the statistics.
void record_interface_use(int interface, const QString &caption)
{
    try {
        const QSqlDatabase db = DM_BASE->dbConnect();
        if (run_query(db, "SELECT id FROM p_interface_statistic WHERE interface = ?", {interface}).next())
            run_query(db, "UPDATE p_interface_statistic SET lastaction=NOW() WHERE interface = ?", {interface});
        else
            run_query(db,
                      "INSERT INTO p_interface_statistic (interface_name, interface, lastaction) VALUES (?,?,NOW())",
                      {caption, interface});
    } catch (const std::exception &error) {
        report_error("Ошибка при формировании статистики интерфейсов... ", error);
    }
}
