/*
 * Stores staff arrivals and departures as rows of d_urv_transactions and reads from them who is at
 * work. emp_action runs the whole path: the code gives an employee, the employee's newest event
 * decides the next one, and do_event inserts it. No state is held in memory; the row with the
 * highest id is an employee's current state. A failed query is logged through report, and the
 * caller gets a neutral answer instead of an exception.
 */
#include "venue/U_DM_URV.h"

#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/U_CONFIG.h"

#include <QSqlQuery>

TDM_URV *DM_URV = nullptr;

namespace {

// A code counts only if its employee is assigned to this workplace, is marked as a user and is not
// marked deleted.
const QString employee_statement =
    QStringLiteral("SELECT e.id FROM s_employee e JOIN t_employee_workplace w ON w.employeeid=e.id "
                   "WHERE e.id=? AND w.wpid=? AND e.isuser=1 AND COALESCE(e.mark_deleted,0)=0");
const QString name_statement = QStringLiteral("SELECT name FROM s_employee WHERE id=?");
// Newest goes by id, not by dt. The at-work list uses the same rule, and the two must agree or the
// toggle and the list would differ.
const QString last_statement =
    QStringLiteral("SELECT state FROM d_urv_transactions WHERE id_employee=? ORDER BY id DESC LIMIT 1");
const QString event_statement =
    QStringLiteral("INSERT INTO d_urv_transactions (dt,id_employee,id_location,id_pointurv,state,dtedit) "
                   "VALUES (NOW(),?,?,?,?,NOW())");

// An employee is at work while the newest event is an arrival; the time carries a prefix unless it is today's.
QString at_work_statement(bool sqlite)
{
    // SQLite formats time with strftime and writes minutes as %M, where DATE_FORMAT uses %i.
    const QString time = sqlite ? QStringLiteral("strftime('%H:%M:%S',u.dt)")
                                : QStringLiteral("DATE_FORMAT(u.dt,'%H:%i:%s')");
    // The newest event is picked before its state is tested. With arrival 5 and departure 8, event
    // 8 is picked and then dropped by u.state=1; testing the state first would bring back arrival
    // 5.
    return "SELECT e.name, CASE WHEN DATE(u.dt)=DATE(NOW()) THEN " + time + " ELSE CONCAT(?,' '," + time
           + ") END AS shown FROM d_urv_transactions u "
             "JOIN (SELECT id_employee, MAX(id) AS last_id FROM d_urv_transactions GROUP BY id_employee) l "
             "ON l.last_id=u.id JOIN s_employee e ON e.id=u.id_employee "
             "WHERE u.state=1 ORDER BY u.dt DESC, u.id DESC";
}

}

TDM_URV::TDM_URV(QObject *parent) : QObject(parent) {}

void TDM_URV::report(const QString &statement, const std::exception &error)
{
    write_screen_log(dictionary_caption(3, 1, "Ошибка учета рабочего времени:") + " " + error_text(error) + ": "
                     + statement);
}

int TDM_URV::get_emp_id(const QString &pwd)
{
    // While no handler is set, every code is refused.
    const int id = get_pwd_emp_result_slot ? get_pwd_emp_result_slot(pwd).toInt() : 0;
    if (id <= 0)
        return 0;
    try {
        QSqlQuery query = run_query(DM_BASE->dbConnect(), employee_statement, {id, workplace_id});
        return query.next() ? id : 0;
    } catch (const std::exception &error) {
        report(employee_statement, error);
        // The caller cannot tell a failed query from an unknown code: both give 0.
        return 0;
    }
}

void TDM_URV::get_emp_name(int emp_id, QString &name)
{
    name.clear();
    try {
        QSqlQuery query = run_query(DM_BASE->dbConnect(), name_statement, {emp_id});
        if (query.next())
            name = query.value(0).toString();
    } catch (const std::exception &error) {
        report(name_statement, error);
    }
}

void TDM_URV::get_last_action(int emp_id, QString &action)
{
    // emp_action tests only for "come", so "none" leads to an arrival as the first event.
    action = QStringLiteral("none");
    try {
        QSqlQuery query = run_query(DM_BASE->dbConnect(), last_statement, {emp_id});
        if (query.next())
            action = query.value(0).toInt() == 1 ? QStringLiteral("come") : QStringLiteral("leave");
    } catch (const std::exception &error) {
        report(last_statement, error);
    }
}

bool TDM_URV::do_event(int emp_id, int state)
{
    try {
        run_query(DM_BASE->dbConnect(), event_statement, {emp_id, urv_location, urv_point_location, state});
        return true;
    } catch (const std::exception &error) {
        report(event_statement, error);
        return false;
    }
}

void TDM_URV::emp_action(const QString &pwd, QString &emp_name, QString &action, QDateTime &dt)
{
    action.clear();
    emp_name.clear();
    const int emp_id = get_emp_id(pwd);
    if (emp_id == 0)
        return;
    QString last;
    get_last_action(emp_id, last);
    if (last == QLatin1String("come")) {
        if (do_event(emp_id, 0))
            action = QStringLiteral("leave");
    } else if (do_event(emp_id, 1)) {
        action = QStringLiteral("come");
    }
    // Name and time are filled even when the insert failed, so only a non-empty action shows that
    // an event was recorded. This is the local clock; the stored time is the database's NOW().
    dt = QDateTime::currentDateTime();
    get_emp_name(emp_id, emp_name);
}

QList<urv_at_work_row> TDM_URV::employees_at_work()
{
    QList<urv_at_work_row> rows;
    const QSqlDatabase con = DM_BASE->dbConnect();
    // Built ahead of the try block so that the handler can still log it.
    const QString statement = at_work_statement(is_sqlite(con));
    try {
        QSqlQuery query = run_query(con, statement, {dictionary_caption(2, 15, "Не сегодня")});
        while (query.next())
            rows.append({query.value(0).toString(), query.value(1).toString()});
    } catch (const std::exception &error) {
        report(statement, error);
    }
    return rows;
}
