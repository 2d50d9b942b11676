// The main window's creation, first show and activation: behind the splash the database is connected, the
// workplace signed in, the point's configuration loaded and the timers armed.
#include "core/mainwin/U_MAIN.h"

#include "core/point/ExtensionUnit.h"
#include "core/touch/TouchWidgets.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/U_FM_CONNECT.h"
#include "core/mainwin/U_FM_LOGO.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/mainwin/U_LOGIN.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/kumbrexLogs.h"
#include "platform/BuildInfo.h"
#include "platform/InstallationFile.h"
#include "platform/SqliteFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStorageInfo>
#include <QTimeZone>

namespace {

// Both limits are decimal bytes, while the figure in the screen log is divided by 1024 three times
// and rounded: 3000000000 free bytes are about 2.79 and are logged as 3.
constexpr qint64 low_disk_bytes = 3000000000LL;
constexpr qint64 ample_disk_bytes = 10000000000LL;

void show_splash(const QString &stage)
{
    if (!FM_LOGO)
        return;
    FM_LOGO->show();
    FM_LOGO->raise();
    FM_LOGO->set_stage(stage);
    // The steps that follow hold the main thread, so the pending events are handled here;
    // otherwise the new stage text might not be painted until the step it announces is over.
    QCoreApplication::processEvents();
}

void hide_splash()
{
    if (FM_LOGO)
        FM_LOGO->hide();
}

// Only the exact text "1" counts as on; a setting that was never stored reads as empty text and is
// therefore off.
bool registry_on(const char *name)
{
    return get_registry_value(name, QString()) == QLatin1String("1");
}

// The installation's default secrets fill the protected settings that are still empty; a line leaves the file once
// its value is stored protected (or it held none), so no password stays behind in the clear.
void move_installation_secrets(const QString &folder)
{
    for (const char *secret : {"settings_pwd", "base_user_pass"}) {
        const QString installed = InstallationFile::value(folder, secret);
        // A value already stored wins: the installed one is copied only into an empty setting.
        if (!installed.isEmpty() && get_registry_value(secret, QString()).isEmpty())
            set_registry_value(secret, installed);
        // The setting is read again after the write. If it still comes back empty, the line stays
        // in the file, so the secret is not lost and a later start can try again.
        if (installed.isEmpty() || !get_registry_value(secret, QString()).isEmpty())
            if (!InstallationFile::remove(folder, secret))
                write_screen_log("Не удалось изменить файл " + InstallationFile::path(folder));
    }
}

}

QDateTime get_build_date()
{
    // The stamp is parsed without a zone and then labelled UTC, which keeps its digits; only
    // toLocalTime shifts them, so 10:00 in the stamp becomes 13:00 at UTC+3. A stamp that does not
    // parse gives a null date.
    QDateTime built = QDateTime::fromString(build_date_stamp(), "dd.MM.yyyy HH:mm");
    built.setTimeZone(QTimeZone::utc());
    return built.isValid() ? built.toLocalTime() : QDateTime();
}

// Settles which SQLite file this run uses and leaves the name in sqlite_file_name. Files still
// under the default name are moved to the stored name, together with their "log" companion.
void migrate_database_files()
{
    const QString stored = get_registry_value("sqlite_base_name", QString());
    // Everything up to and including the first dot is dropped: "7.shop.db" gives "shop.db". Text
    // without a dot is taken whole.
    const qsizetype dot = stored.indexOf('.');
    QString name = dot >= 0 ? stored.mid(dot + 1) : stored;
    // The name comes from the back office: only a plain file name beside the program is ever used.
    if (!SqliteFiles::isPlainName(name))
        name.clear();
    const QString folder = program_dir + "/";
    if (!name.isEmpty()) {
        if (QFileInfo::exists(folder + default_sqlite_file_name))
            SqliteFiles::rename(folder + default_sqlite_file_name, folder + name);
        if (QFileInfo::exists(folder + default_sqlite_file_name + "log"))
            SqliteFiles::rename(folder + default_sqlite_file_name + "log", folder + name + "log");
        // The outcome is judged by what is on disk, not by the rename's answer: if the default
        // file is still there, or the named one is absent, the run stays with the default name.
        if (QFileInfo::exists(folder + default_sqlite_file_name) || !QFileInfo::exists(folder + name))
            name = default_sqlite_file_name;
    } else {
        name = default_sqlite_file_name;
    }
    // A file called just "log" gets the chosen database name in front, so with "shop.db" it
    // becomes "shop.dblog".
    if (QFileInfo::exists(folder + "log"))
        SqliteFiles::rename(folder + "log", folder + name + "log");
    sqlite_file_name = name;
}

void TFM_MAIN::FormCreate()
{
    created = true;
    // The menu starts folded away: the constructor already placed its buttons out of view.
    if (quality_visible == 0 && empty_picture_stream) {
        QPixmap blank(1, 1);
        // A new QPixmap holds undefined pixels, so it is made transparent before it is shown and
        // saved.
        blank.fill(Qt::transparent);
        ImageEmpty->setPixmap(blank);
        empty_picture_stream->open(QIODevice::WriteOnly | QIODevice::Truncate);
        blank.save(empty_picture_stream, "PNG");
        empty_picture_stream->close();
    }
    // A failure here is reported and the start goes on, but the steps after the failing one are
    // skipped. Moving the secrets comes last, so an earlier error leaves the installation file
    // untouched.
    try {
        compose_cloud_address();
        lblHTTPS->setVisible(use_https);
        apply_window_mode(this);
        LabelPreBetta->setVisible(pre_beta);
        build_date_text = date_time_to_str(get_build_date());
        version_label = "Версия от " + build_date_text;
        set_registry_value("local_version", front_version_text);
        move_installation_secrets(resolve_program_dir());
    } catch (const std::exception &error) {
        report_error("Ошибка при записи настроек первого запуска: ", error);
    }
    off_sync = registry_int("off_sync", 0);
    // The disk check and the file migration below both build their paths on program_dir, so it
    // must be set before them.
    program_dir = resolve_program_dir();
    check_disk_space();
    migrate_database_files();
    reset_pwr8_library();
    apply_start_parameters();
    // The handler keeps a bare pointer to this window and must not be called after the window is
    // gone.
    sync_timer_handler = [this] { TimerTimer(); };
}

// The order matters: the sign-in takes the open database connection, and the configuration and the
// timers come after both. A failed connection or sign-in returns at once, before the periodic
// timers are started and with the splash still up; end_start_up is what hides it. A failed
// configuration load does not stop the start.
TFM_MAIN::startup_result TFM_MAIN::FormShow()
{
    shown_once = true;
    if (quality_visible == 0)
        apply_plain_display(this);
    TimerChekINet->stop();
    LabelVersion->setText(" Kumbrex.FrontOffice." + version_string);
    set_format_settings();

    show_splash("Подключение к базе...");
    if (!FM_CONNECT->connectForm())
        return startup_result::no_database;
    show_splash("Авторизация в облаке...");
    if (!cloud_sign_in(DM_BASE->dbConnect(), true))
        return startup_result::no_sign_in;
    // The question is asked only on a MySQL base, when both account ids are known (not 0) and
    // differ. A false answer points base_name at the signed-in account's own database,
    // "kumbrex_42" for account 42, and connects again; otherwise the present database stays in
    // use.
    if (is_mysql_kind(base_type) && base_account_id != 0 && account_id != 0
        && base_account_id != account_id
        && !show_message("Обнаружено не соответсвие данных текущего \"Аккаунта\" с данными в \"Локальной Базе\". "
                         "Продолжить?",
                         "dlg", false, 0, 1)) {
        set_registry_value("base_name", "kumbrex_" + QString::number(account_id));
        if (!FM_CONNECT->connectForm())
            return startup_result::no_account_database;
    }
    hide_splash();

    DM_BASE->create_workplace_session();
    DM_BASE->is_sync_workplace();
    QString configuration_error;
    // A load can fail by returning a text or by throwing; both end up in configuration_error, and
    // only an empty text counts as loaded.
    try {
        configuration_error = load_configuration();
    } catch (const std::exception &error) {
        configuration_error = error_text(error);
        write_screen_log("Ошибка при загрузке конфигурации: " + configuration_error);
    }
    arm_after_configuration(configuration_error.isEmpty());

    Label_logo_inf->setText(" " + version_label + "\n Тип базы:" + base_type);
    const bool partner = !partner_info_1.isEmpty();
    PartnerPanel->setVisible(partner);
    ContactPanel->setVisible(!partner);
    if (partner)
        LabelPartn->setText(partner_info_1 + "\n\n " + partner_info_2 + "\n\n " + partner_info_3);

    // The slot is tested before the call because it stays empty when no print subsystem has filled
    // it.
    if (!config_missing && registry_on("print_serv_android") && start_print_thread_slot)
        start_print_thread_slot();
    if (registry_on("use_posua"))
        Timer_posua->start();
    // The mark left by the previous run must be read before it is set for this one; in the reverse
    // order each start would look like one after an abnormal exit.
    abnormal_last_exit = registry_on("NotCorectTerminated");
    set_registry_value("NotCorectTerminated", "1");
    btnChanges->setVisible(m_useurvr);
    request_list_message = registry_on("RequestListMessage");
    if (request_list_message)
        TimerReqList->start();
    else
        TimerReqList->stop();
    if (!config_missing) {
        btn_chat_main->setVisible(true);
        // Takes the present number of chat rows as the baseline, so the badge counts only the
        // change since now: 120 here and 123 at a later tick shows 3.
        get_first_count(rec_count);
        tmr_chat->start();
        btn_chat_main->setVisible(registry_on("chat"));
    }
    // Either a synchronising workplace or a SQLite base will do, but a non-zero off_sync rules out
    // both.
    const bool may_synchronise = (DM_BASE->is_sync_workplace() || is_sqlite_kind(base_type)) && off_sync == 0;
    btn_sync_mf->setVisible(may_synchronise);
    btnCoockedItems->setVisible(registry_on("cook_ready"));
    set_default_hot_keys_when_empty();
    TimerChekINet->start();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->geometry().size());
    FormResize();
    focus_code_field();
    // The window's first activation follows its first show.
    FormActivate();
    return startup_result::ready;
}

// Timer is started in both cases. With a loaded configuration it keeps the interval it already
// had, and the connection check is run once right away.
void TFM_MAIN::arm_after_configuration(bool loaded)
{
    // Without the point's configuration the first synchronisation, a second from now, fetches it.
    if (!loaded)
        Timer->setInterval(1000);
    else
        DM_BASE->tmr_check_connTimer();
    Timer->start();
}

void TFM_MAIN::end_start_up()
{
    hide_splash();
    hide();
    // The start-up failures have told the user already; the run ends as soon as the event loop runs.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

// May run at each activation. A timer that is already running is left alone, because start() would
// begin its interval anew and frequent activations could put a notice off again and again. The
// timer checks clear these flags when their notices do not apply here, and the next activation
// then stops the timer.
void TFM_MAIN::FormActivate()
{
    const auto follow = [](QTimer *timer, bool on) {
        if (!on)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    };
    follow(TimerReservation, reservation_reminders_on);
    follow(TimerTarifEndSession, tariff_end_notices_on);
}

int TFM_MAIN::check_disk_space()
{
    const QStorageInfo storage(program_dir);
    return show_disk_space(storage.rootPath(), storage.bytesAvailable());
}

// Answers 2 from 10000000000 bytes up, 1 above 3000000000 and 0 from there down. The warning label
// shows exactly when the answer is 0: 5000000000 gives 1 without it, 3000000000 gives 0 with it.
int TFM_MAIN::show_disk_space(const QString &drive, qint64 free_bytes)
{
    const double gigabytes = double(free_bytes) / 1024 / 1024 / 1024;
    write_screen_log("Свободное место на рабочем диске " + drive + ": " + QLocale(QLocale::Russian).toString(qRound64(gigabytes))
                     + "Гб");
    lblDiskSpace->setText("Места на диске " + drive
                          + " осталось меньше 3 Гб. Рекомендуется скопировать программу на другой диск!");
    lblDiskSpace->setVisible(free_bytes <= low_disk_bytes);
    FormResize();
    if (free_bytes >= ample_disk_bytes)
        return 2;
    return free_bytes > low_disk_bytes ? 1 : 0;
}
