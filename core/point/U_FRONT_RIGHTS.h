#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the current employee may do with orders, and the journal of changes made to orders after their bill was
// unlocked (z_strange_actions, uploaded for the managers).

// The point-password check of the order store (TDM_WORK_BASE::get_pwd_result: column, prompt title), filled by the
// orders subsystem at start-up; while it is empty a right that falls back on a point password is refused.
extern std::function<bool(const QString &pwd_type, const QString &title)> get_pwd_result_slot;

// True for a column of t_employee_front_rights the system checks; only those are ever read.
bool is_front_right_column(const QString &right);

// The value of that right in the employee's rights row; none when the employee has no row. An unknown right or a
// failing query raises.
std::optional<int> read_front_right(int emp_id, const QString &right);

// Whether the current employee may act: their rights row decides ("Нет прав!" when it withholds the right);
// without a row the point password of pwd_type is asked with title, and with neither given the answer is true.
// An unknown right or a failing query raises.
bool check_front_right(const QString &right, const QString &pwd_type, const QString &title);

// Codes of z_strange_actions.action.
enum strange_action_code {
    sa_unlock = 1, sa_refuse = 2, sa_discount = 3, sa_service = 4, sa_client_change = 5, sa_line_added = 6,
    sa_line_deleted = 7, sa_bill_printed = 8, sa_paid = 9, sa_refund = 10, sa_new_base = 11
};

// Records an action on an order for the current shift and employee. Codes 1 and 11 are always recorded, any other
// only for an order that has a code-1 row. A failed insert is shown in the message box; a failing look-up raises.
void add_strange_action(int action, int order_id, int item_id, double order_value);
