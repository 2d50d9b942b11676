// The cashier screen's fiscal reports: the register's X report and the online fiscal point's Z report.
#include "payment/U_CASH.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/U_WORK_BASE.h"
#include "payment/U_DM_REPORTS.h"

// Both refusals and a failed query show their own message and return false, so a caller can chain
// this in a condition without adding one. Status 0 counts as open; unpaid orders are looked for
// after that.
bool TFM_CASH::shift_may_close()
{
    try {
        if (DM_BASE->get_change_status() != 0) {
            show_message("Смена уже закрыта!");
            return false;
        }
        if (DM_WORK_BASE->check_open_order()) {
            show_message("Нельзя закрыть смену, если есть неоплаченные счета! ");
            return false;
        }
        return true;
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
        return false;
    }
}

// z_report runs only under with_z, so the caller may pass a call that needs the fiscal point. An
// exception from it skips close_change() and goes on to the caller.
void TFM_CASH::close_change_after_z(bool with_z, const std::function<QString()> &z_report)
{
    if (with_z) {
        const QString answer = z_report();
        if (answer != "ok") {
            show_message("Ошибка печати Z-Отчета! " + answer);
            return;
        }
    }
    DM_WORK_BASE->close_change();
}

void TFM_CASH::btn_x_reportClick()
{
    if (!acts(btn_x_report))
        return;
    try {
        if (!check_front_right("view_x_report", QString(), QString()))
            return;
        QString answer;
        // answer starts empty and is filled by the report; text other than "ok" is shown to the
        // cashier.
        do_report_by_name("x_rep", answer);
        if (answer != "ok")
            show_message(answer);
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
    }
}

// The shift checks come before the question, so the cashier isn't asked about a shift that can't
// close. With use_FR other than 1 the shift closes without a Z report.
void TFM_CASH::btn_z_reportClick()
{
    if (!acts(btn_z_report))
        return;
    // A closed shift has no Z report left to take.
    if (shift_may_close() && show_message("Хотите закрыть смену WEB-Kassa?", "dlg"))
        close_change_after_z(use_FR == 1, [] { return DM_REPORTS->z_report_web_kassa(); });
}
