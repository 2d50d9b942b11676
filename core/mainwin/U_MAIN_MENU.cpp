// The main window's fold-out side menu, the settings prompt, the help and the orderly exit of the program.
#include "core/mainwin/U_MAIN.h"

#include "core/touch/TouchWidgets.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/mainwin/U_FM_SUPPORT_MAIN.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/kumbrexLogs.h"
#include "platform/PowerOff.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

// Folds the side menu out and back, guards the settings with a password and ends the program in
// order. The menu's state lives in the tag of MainButton, 0 when out and 1 when folded;
// MainButtonClick flips it, moves the buttons and starts the timer that folds the menu again. The
// button handlers fold the menu before doing their work. The exit can be turned down only by a
// running synchronisation or a refused password; after that it signs out, closes the database and
// quits even if a step fails.
bool TFM_MAIN::side_menu_shown() const
{
    return MainButton->property("tag").toInt() == 0;
}

void TFM_MAIN::MainButtonClick()
{
    // Starting a running timer begins its interval anew, so a menu just folded out stays for the
    // full time.
    TimerMenuHide->start();
    if (!side_menu_shown()) {
        MainButton->setProperty("tag", 0);
        // In a window 1024 wide, with buttons of 200 and a spacer of 10, the column starts at 814.
        const int left = width() - btn_exit->width() - pnl_spacer_left->width();
        int top = MainButton->y() + MainButton->height() + 1;
        for (TBigButton *button : side_menu_buttons()) {
            button->move(left, top);
            button->raise();
            // A button switched off by its setting is moved too but takes up no height, so the
            // shown ones follow without a gap.
            if (button->isVisibleTo(this))
                top += button->height() + 1;
        }
    } else {
        MainButton->setProperty("tag", 1);
        // Folded buttons are parked beyond the right edge rather than hidden, so their visible
        // flag keeps meaning that the button is in use.
        for (TBigButton *button : side_menu_buttons())
            button->move(width() + 450, button->y());
    }
}

// MainButtonClick toggles, so without this test a handler called while the menu is folded would
// open it.
void TFM_MAIN::fold_side_menu()
{
    if (side_menu_shown())
        MainButtonClick();
}

void TFM_MAIN::TimerMenuHideTimer()
{
    // Folding goes through MainButtonClick, which starts the timer once more; the next tick finds
    // the menu folded and only stops it.
    TimerMenuHide->stop();
    fold_side_menu();
}

void TFM_MAIN::btn_sync_mfClick()
{
    fold_side_menu();
    // The question is asked only when no synchronisation is running; a yes runs the same step as
    // the synchronisation timer.
    if (!sync_thread && show_message("Внимание! Будет проведена синхронизация данных", "dlg", false, 0, 5, true))
        TimerTimer();
}

void TFM_MAIN::btnSupportClick()
{
    fold_side_menu();
    show_support_window();
}

void TFM_MAIN::btnChangesClick()
{
    fold_side_menu();
    if (show_urv_form_slot)
        show_urv_form_slot();
}

void TFM_MAIN::btnCoockedItemsClick()
{
    fold_side_menu();
    if (show_coocked_form_slot)
        show_coocked_form_slot();
}

void TFM_MAIN::btn_chat_mainClick()
{
    fold_side_menu();
    if (show_chat_form_slot)
        show_chat_form_slot();
    btn_chat_main_badge->setVisible(false);
    // Counted after the chat call, so the rows already there are not taken for new ones; with the
    // chat not in use rec_count keeps its value.
    get_first_count(rec_count);
}

void TFM_MAIN::btn_settingsClick()
{
    fold_side_menu();
    run_settings_prompt();
}

void TFM_MAIN::run_settings_prompt()
{
    div_interface_btn->setVisible(false);
    show_code_pad(false);
    const key_board_answer typed = key_board_input(QString(), true, "Введите пароль настроек", false);
    const QString stored = get_registry_value("settings_pwd", QString());
    // Without a settings password of the installation the settings stay closed.
    if (!typed.cancelled && !stored.isEmpty() && typed.text == stored && show_settings_form_slot)
        show_settings_form_slot();
    show_code_pad(true);
    // Read again after the prompt, since the settings window may have changed these values; a
    // cancelled prompt passes here too, harmlessly repeating the same state.
    btn_chat_main->setVisible(use_chat && m_usechats);
    btnCoockedItems->setVisible(get_registry_value("cook_ready", QString()) == QLatin1String("1"));
    lblHTTPS->setVisible(use_https);
    apply_window_mode(this);
    focus_code_field();
}

void TFM_MAIN::show_help()
{
    const QString file = program_dir + "/hlp.chm";
    // The file is opened only if it exists; a missing file and a missing viewer end in the same
    // message.
    if (!QFileInfo::exists(file) || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        show_message("Не удалось открыть справку: на этом рабочем месте нет программы для просмотра файла hlp.chm");
}

void TFM_MAIN::btn_exitClick()
{
    fold_side_menu();
    focus_code_field();
    if (sync_thread) {
        show_message("Дождитесь окончания синхронизации...", QString(), true, 3000, 4);
        return;
    }
    show_code_pad(false);
    // Without the order store there is no exit password to ask.
    if (get_pwd_result_slot && !get_pwd_result_slot("pwdexit", "\"Выход\"")) {
        show_code_pad(true);
        focus_code_field();
        return;
    }
    try {
        try {
            // Online, the cookies go whatever saveLogin says; offline, they are kept only when it
            // is "1".
            if (DM_HTTP->check_internet_connection()) {
                cloud_logout();
                clear_stored_cookies();
            } else if (get_registry_value("saveLogin", QString()) != QLatin1String("1")) {
                // A sign-in that was not to be remembered leaves no cookies behind.
                clear_stored_cookies();
            }
        } catch (const std::exception &) {
            // The sign-out is a courtesy to the back office; the exit goes on without it.
        }
        // The order counts: the workplace session is ended while the database is still connected,
        // and the files are renamed only after the disconnect.
        DM_BASE->kill_workplace_session();
        DM_BASE->disconnectDB();
        migrate_database_files();
        // Written only once the steps above have passed without an exception; the handler below
        // writes "1" instead.
        set_registry_value("NotCorectTerminated", "0");
        stop_worker_threads();
        if (switch_off_after_exit
            && PowerOff::run(get_registry_value("power_off_command", "systemctl poweroff")) == PowerOff::Result::Failed)
            write_screen_log("Не удалось выключить компьютер");
    } catch (const std::exception &error) {
        report_error("Ошибка при выходе из программы... ", error);
        try {
            set_registry_value("NotCorectTerminated", "1");
        } catch (const std::exception &) {
            // The next start then cannot tell; nothing more can be done here.
        }
    }
    terminate_application();
}

void TFM_MAIN::stop_worker_threads()
{
    // No further synchronisation may start from the timer while the program is ending.
    Timer->stop();
    if (stop_print_thread_slot)
        stop_print_thread_slot();
}

void TFM_MAIN::terminate_application()
{
    // Set before the loop is looked at, so the end of the run can be seen even where no event loop
    // is running.
    exit_done = true;
    // Ends the event loop of the run; with none running (a test) there is nothing to end.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}
