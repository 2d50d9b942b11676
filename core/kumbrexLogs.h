#pragma once

#include <QString>

// Kinds of the action journal (z_logs.type).
enum journal_type {
    jt_system = 0, jt_create = 1, jt_change = 2, jt_view = 3, jt_refuse = 4, jt_delete_line = 5, jt_unlock = 6,
    jt_pay = 7, jt_print_bill = 8, jt_print_ticket = 9, jt_points_added = 10, jt_points_taken = 11,
    jt_print_receipt = 12, jt_shift_open = 13, jt_shift_close = 14, jt_interface_enter = 15,
    jt_interface_leave = 16, jt_password = 17, jt_delete = 18, jt_refund = 19, jt_check = 20, jt_employee_change = 21
};

// The numbered diagnostic log shown in the main window's memo; never fails.
void write_screen_log(const QString &text);
// "localLog.txt" in the per-user data folder; never fails.
void write_local_log(const QString &text);
// A row of z_logs on the journal connection; a failure goes to the screen log.
void write_journal(const QString &text, int type);
// The per-user data folder, with a trailing separator.
QString get_user_data_folder();
