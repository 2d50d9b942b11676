// The order store: opening and closing cash shifts.
#include "orders/U_WORK_BASE.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

namespace {

const QString employee_help = QStringLiteral(
    "HELP: Для того, чтобы установить сотрудников к счетам:\r\n"
    "1) Зайти в интерфейс кассира;\r\n"
    "2) Нажать на кнопку \"Все\";\r\n"
    "3) Выбрать счет, у которого нет сотрудника (счета фиолетового цвета);\r\n"
    "4) Нажать на кнопку \"Опции\" и выбрать функцию сменить сотрудника.");

QString now_text()
{
    return date_time_to_str(QDateTime::currentDateTime());
}

void refresh_cash_interface()
{
    if (init_cash_interface_slot)
        init_cash_interface_slot();
}

}

// Only status 1 leads to a new row: -1 asks the cashier to try again, and other values end the
// call silently. close_change tests the same status for 0, so one status never passes both.
void TDM_WORK_BASE::open_change()
{
    try {
        const int status = DM_BASE->get_change_status();
        if (status == -1) {
            show_message("Повторите попытку открытия смены!");
            return;
        }
        if (status != 1)
            return;
        // The three placeholders take the employee, point and workplace in that order. The opening
        // time comes from the database's NOW(), while the manager message below uses this
        // workstation's clock, so the two can differ.
        run_query(DM_BASE->dbConnect(),
                  "INSERT INTO d_changes (dtopen,employeeid,idautomated_point,idworkplace,closed) "
                  "VALUES (NOW(),?,?,?,0)",
                  {current_emp_id, point_id, workplace_id});
        // The journal entry, the message and the interface refresh follow the insert, so an
        // exception from the query skips them all.
        write_journal("Открытие смены - " + current_emp_name, jt_shift_open);
        addNewManageMsg("Открытие смены - " + current_emp_name + " - " + now_text());
        refresh_cash_interface();
    } catch (const std::exception &error) {
        report_error("Ошибка запроса при открытии смены! ", error);
    }
}

// Works in two separately guarded stages: first the shift is closed in the database, then the
// total report is printed. Every early return in the first stage, its catch included, also skips
// the report.
void TDM_WORK_BASE::close_change()
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    try {
        const int status = DM_BASE->get_change_status();
        if (status == -1) {
            show_message("Повторите попытку закрытия смены!");
            return;
        }
        if (status != 0)
            return;
        const int change_id = DM_BASE->get_change_id();
        // COALESCE makes a NULL employee count the same as 0. Rows are sorted by id, but idout is
        // what the cashier sees: idout 12 and 15 give "12, 15" in the message.
        QSqlQuery without_employee = run_query(
            db, "SELECT idout FROM d_order WHERE changeid=? AND COALESCE(employeeid,0)=0 ORDER BY id", {change_id});
        QStringList numbers;
        while (without_employee.next())
            numbers << without_employee.value(0).toString();
        // One order without an employee is enough to stop here, before the update, so the shift
        // row stays unchanged.
        if (!numbers.isEmpty()) {
            show_message("В смене есть счета без сотрудников!\r\nНомера счетов № " + numbers.join(", "),
                         employee_help);
            return;
        }
        run_query(db, "UPDATE d_changes SET dtclosed=NOW(),closed=1,idlink=NULL WHERE id=?", {change_id});
        write_journal("Закрытие смены - " + current_emp_name, jt_shift_close);
        addNewManageMsg("Закрытие смены - " + current_emp_name + " - " + now_text());
        // The slot is optional and is tested before the call, as an empty std::function would
        // throw.
        if (clear_object_links_slot)
            clear_object_links_slot();
        refresh_cash_interface();
    } catch (const std::exception &error) {
        show_message("Ошибка при закрытии смены! " + error_text(error));
        report_error("Ошибка запроса при закрытии смены! ", error);
        return;
    }
    try {
        // The conditions run left to right: the report is requested only if the password check
        // returns true and the slot is set, and the message appears only if the report then
        // returns false.
        if (is_point_password_empty("pwdReportItogoviyReport") && do_total_report_slot
            && !do_total_report_slot(true, false, QString(), 0))
            show_message("Не удалось распечатать \"Итоговый отчет\"!");
    } catch (const std::exception &error) {
        // The shift stays closed; the cashier learns why the report is missing.
        show_message("Не удалось распечатать \"Итоговый отчет\"! " + error_text(error));
        report_error("Не удалось распечатать \"Итоговый отчет\"! ", error);
    }
}

// Only the existence of a row matters, hence LIMIT 1: next() is true when the current shift has at
// least one order with closed=0.
bool TDM_WORK_BASE::check_open_order()
{
    return run_query(DM_BASE->dbConnect(), "SELECT id FROM d_order WHERE closed=0 AND changeid=? LIMIT 1",
                     {DM_BASE->get_change_id()})
        .next();
}
