/*
 * Carries out one synchronisation on a worker thread: it opens the run's connections, signs in,
 * takes the download, upload, remains and clean-up steps in turn and removes the connections
 * again. Window and status changes are passed to the main thread. Work that may throw is wrapped
 * so that an exception ends its own step and reaches the screen log. When the run is over,
 * ThreadTerminate frees sync_thread and reloads the configuration.
 */
#include "core/sync/U_SYNC_THREAD.h"

#include "core/base/MainThread.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/base/MainWindowView.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>
#include <functional>

namespace {

// A raised nice value, not an idle class: a starved thread that holds the write lock would stall the main thread.
constexpr int lowest_priority_nice = 10;

void show_sign_in_failure()
{
    run_on_main_thread([] {
        if (!main_window_view)
            return;
        main_window_view->show_identity_failed();
        main_window_view->show_internet_lost(true);
    });
}

void show_point_and_workplace()
{
    run_on_main_thread([] {
        if (main_window_view)
            main_window_view->show_identity(point_name, workplace_name);
    });
}

void show_internet_found()
{
    run_on_main_thread([] {
        if (main_window_view)
            main_window_view->show_internet_lost(false);
    });
}

void show_step(const QString &text)
{
    // The lambda holds text by reference, which is valid because this thread waits until the main
    // thread has run it.
    run_on_main_thread([&text] {
        if (main_window_view)
            main_window_view->show_sync_step(text);
    });
}

// The options are read here, on the run's connection; the main thread shows them and records the new base.
void show_last_sync(const QSqlDatabase &connection)
{
    const QString received = DM_BASE->get_option("dt_recieved", "НЕ ПОЛУЧЕНО", connection);
    const QString sent = DM_BASE->get_option("dt_send", "НЕТ ДАННЫХ", connection);
    run_on_main_thread([&] {
        if (new_base_created) {
            // Caught here so that a failed record of the new base does not keep the times below
            // from being shown.
            try {
                add_strange_action(sa_new_base, 0, 0, 0);
            } catch (const std::exception &error) {
                report_error(error);
            }
        }
        if (main_window_view)
            main_window_view->show_last_sync(received, sent);
    });
}

// A step of the run: what escapes it goes to the screen log and the run goes on.
void guarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &error) {
        report_error(error);
    } catch (...) {
        write_screen_log("Неизвестная ошибка синхронизации");
    }
}

}

TSyncThread::TSyncThread(bool lowest_priority, QObject *parent) : QThread(parent), lowest_priority(lowest_priority)
{
    setObjectName("TSyncThread");
}

void TSyncThread::run()
{
    // On Linux a nice value belongs to a thread, so the id from gettid slows this thread alone. It
    // has to be set in run, since the constructor still executes on the creating thread.
    if (lowest_priority)
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), lowest_priority_nice);
    guarded([this] { Execute(); });
}

void TSyncThread::Execute()
{
    write_screen_log("Синхронизация началась...");
    ThConnection = DM_BASE->ConnectSync("ThConnection");
    guarded([this] { send_usage_statistics(ThConnection); });
    // The sign-in step works on a connection of its own, made from the synchronisation connection's definition.
    QSqlDatabase dbConnect2 = DM_BASE->ConnectSync("dbConnect2");
    bool signed_in = false;
    // Cookies are tried only after auth succeeds, and an exception leaves signed_in false, so it
    // is handled like a refused sign-in.
    guarded([&] { signed_in = DM_HTTP->auth(dbConnect2) && DM_HTTP->tryLoginUseCookies(dbConnect2, true); });
    if (!signed_in) {
        show_sign_in_failure();
    } else {
        show_point_and_workplace();
        // A failed check changes only what the window shows; run_steps still goes ahead and checks
        // again before download and upload.
        if (DM_HTTP->check_internet_connection())
            show_internet_found();
        else
            show_sign_in_failure();
        ThConnection_logs = DM_BASE->ConnectSyncLogs("ThConnection_logs");
        run_steps();
        TDM_BASE::remove_connection(ThConnection_logs);
    }
    TDM_BASE::remove_connection(dbConnect2);
    TDM_BASE::remove_connection(ThConnection);
    write_screen_log("Синхронизация закончилась...");
    run_on_main_thread([] { DM_SYNC->updateStatus(); });
}

void TSyncThread::run_steps()
{
    guarded([this] {
        show_step("Получение данных");
        if (DM_HTTP->check_internet_connection())
            DM_SYNC->sync(ThConnection);
    });
    guarded([this] {
        show_step("Отправка данных");
        if (DM_HTTP->check_internet_connection())
            DM_SYNC->reverseSync(ThConnection, ThConnection_logs);
    });
    if (warn_about_remains == 1)
        guarded([this] {
            show_step("Загрузка остатков");
            DM_SYNC->remains_update(ThConnection);
        });
    guarded([this] {
        show_step("Удаление чеков из прошлых смен");
        delete_old_orders_only = true;
        DM_SYNC->delete_orders(ThConnection);
    });
    guarded([this] { show_last_sync(ThConnection); });
}

void TSyncThread::ThreadTerminate(QThread *Sender)
{
    // The end of a thread other than the current run changes nothing here.
    if (Sender != sync_thread)
        return;
    sync_thread = nullptr;
    if (main_window_view)
        main_window_view->set_sync_interval(sync_interval_ms);
    // The run's place and the timer are already reset, so a failed load costs only the new
    // configuration.
    try {
        load_configuration();
    } catch (const std::exception &error) {
        report_error(error);
    }
}
