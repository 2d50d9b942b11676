/*
 * Starts the workstation program: it sets up the application, takes the single-instance lock,
 * builds the global windows and modules, registers their slots and runs the event loop. The FM_
 * and DM_ globals are shared state, each valid only from its creation here until its destroy()
 * call. The slots are registered after the last construction, so each global built here exists by
 * then, and the teardown runs in exact reverse order of creation.
 */
#include "backroom/U_BACKROOM_SLOTS.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/mainwin/U_FM_CONNECT.h"
#include "core/mainwin/U_FM_LOG_SHOW.h"
#include "core/mainwin/U_FM_LOGO.h"
#include "core/touch/TouchStyle.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/base/KumbrexApplication.h"
#include "core/base/SingleInstance.h"
#include "core/mainwin/U_MAIN.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/mainwin/settings/U_LOCAL_SETTINGS.h"
#include "orders/U_FM_RELOAD_ORDER.h"
#include "orders/U_WORK_BASE.h"
#include "payment/FiscalSettingsSlots.h"
#include "payment/U_CASH.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_DM_REPORTS.h"
#include "payment/U_DM_WEB_KASSA.h"
#include "payment/U_PAY_FORM.h"
#include "payment/U_PRINT_THREAD.h"
#include "venue/U_DM_URV.h"
#include "venue/U_VENUE_SLOTS.h"

#include <QFileInfo>

namespace {

// Takes the pointer by reference so that the global itself becomes null; later null checks, such
// as the one on DM_WORK_BASE in ItemBrowser::show_found, then see the module as gone. While the
// destructor runs the global still holds the old address.
template <typename T> void destroy(T *&module)
{
    delete module;
    module = nullptr;
}

}

int main(int argc, char *argv[])
{
    install_terminate_handler();
    TKumbrexApplication app(argc, argv, touch_style_sheet());
    // Closing the last window does not end exec(); the loop needs an explicit quit or exit.
    app.setQuitOnLastWindowClosed(false);

    run_unit_startup_work();

    // The lock object is a local of main, so it outlives the last destroy(). A refusal exits
    // before a module is built.
    InstanceLock instance;
    if (!take_single_instance(instance, QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
        return 1;

    FM_MAIN = new TFM_MAIN();
    FM_MAIN->FormCreate();
    FM_LOGO = new TFM_LOGO();
    DM_BASE = new TDM_BASE();
    DM_HTTP = new TDM_HTTP();
    DM_PRINT = new TDM_PRINT();
    DM_WORK_BASE = new TDM_WORK_BASE();
    DM_REPORTS = new TDM_REPORTS();
    FM_LOG_SHOW = new TFM_LOG_SHOW();
    FM_KEY_BOARD = new TFM_KEY_BOARD();
    DM_SYNC = new TDM_SYNC();
    FM_CONNECT = new TFM_CONNECT();
    FM_CASH = new TFM_CASH();
    DM_WEB_KASSA = new TDM_WEB_KASSA();
    DM_URV = new TDM_URV();
    register_work_base_slots();
    register_sales_slots();
    register_print_slots();
    register_fiscal_settings_slots();
    register_pay_form_slots();
    register_cash_slots();
    register_reload_order_slot();
    register_backroom_slots();
    register_venue_slots();
    register_print_thread_slots();
    register_reports_slots();
    register_sync_slots();
    register_settings_slots();

    FM_MAIN->show();
    const int result = app.exec();

    destroy(DM_URV);
    destroy(DM_WEB_KASSA);
    destroy(FM_CASH);
    destroy(FM_CONNECT);
    destroy(DM_SYNC);
    destroy(FM_KEY_BOARD);
    destroy(FM_LOG_SHOW);
    destroy(DM_REPORTS);
    destroy(DM_WORK_BASE);
    destroy(DM_PRINT);
    destroy(DM_HTTP);
    destroy(DM_BASE);
    destroy(FM_LOGO);
    destroy(FM_MAIN);
    return result;
}
