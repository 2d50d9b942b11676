#pragma once

#include <QBuffer>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "core/base/MainWindowView.h"
#include "core/base/SessionState.h"
#include "core/point/EmployeeEntry.h"

class QFrame;
class TBigButton;

// The main window: the start-up sequence behind the splash, the employee code pad and the interface launcher,
// the fold-out side menu with the exit, the periodic timers of the main thread and the pop-up notices.
// Its behaviour is kept in U_MAIN.cpp (components and layout), U_MAIN_STARTUP.cpp, U_MAIN_ENTRY.cpp,
// U_MAIN_MENU.cpp and U_MAIN_TIMERS.cpp.
class TFM_MAIN : public QWidget, public TMainWindowView
{
    Q_OBJECT
public:
    explicit TFM_MAIN(QWidget *parent = nullptr);
    ~TFM_MAIN() override;

    // --- Start-up ------------------------------------------------------------------------------------------------

    enum class startup_result { ready, no_database, no_sign_in, no_account_database };

    // The creation work: cloud address, window mode, first-start settings, disk check, database file names.
    void FormCreate();
    // The first show: database, sign-in, account check, sessions, configuration, timers and buttons. The first
    // show of a created window runs it; anything but ready then ends the process.
    startup_result FormShow();
    // Every activation: the notice timers follow their flags.
    void FormActivate();
    // 2 with 10 GB free or more, 1 above 3 GB, else 0; shows the warning at 3 GB or less.
    int check_disk_space();
    // Shows the free space of the drive holding the program: the screen-log line and the warning; answers the level.
    int show_disk_space(const QString &drive, qint64 free_bytes);

    // --- Employee entry --------------------------------------------------------------------------------------------

    bool checkPassword(const QString &code);
    bool construct_interface();
    void open_Interface(int interface);
    void open_interface_by_key(const QString &key);
    void calc_click(int key);
    void layout_code_pad();
    // The interface buttons are shown (and the code pad hidden).
    bool interface_buttons_shown() const;

    // --- Menu, exit, timers ---------------------------------------------------------------------------------------

    // The number of chat rows when the chat is in use (also stored in count), else 0 with count untouched.
    int get_first_count(int &count);
    bool check_reservation_reminders();
    bool check_tariff_end_notices();
    bool side_menu_shown() const;
    // Set by the exit when it ended the run (the application is told to quit).
    bool exit_done = false;

    // --- What the modules show here ------------------------------------------------------------------------------

    QWidget *widget() override { return this; }
    void show_identity(const QString &point_name, const QString &workplace_name) override;
    void show_identity_failed() override;
    void show_internet_lost(bool lost) override;
    void show_connection_marks(bool https, bool pre_beta) override;
    void toggle_sync_indicator() override;
    void show_sync_step(const QString &text) override;
    void show_last_sync(const QString &received, const QString &sent) override;
    void set_sync_interval(int interval_ms) override;

    // The signed-in employee's rows while the interface buttons are shown.
    QList<TEmployeeInterfaceRow> QueryEmployeePassword;
    int rec_count = 0;           // chat rows last seen
    QString typed_keys;          // characters typed while the main window has the keyboard

public slots:
    void calc_keyClick();
    void edit1Enter();
    void edit1Click();
    void btn_interfaceClick();
    void div_interface_btnClick();
    void FormClick();
    void imgEmpCodeClick();
    void MainButtonClick();
    void btn_exitClick();
    void btn_sync_mfClick();
    void btn_settingsClick();
    void btnSupportClick();
    void btnChangesClick();
    void btnCoockedItemsClick();
    void btn_chat_mainClick();
    void TimerTimer();
    void tmr_pbTimer();
    void Timer_posuaTimer();
    void tmr_chatTimer();
    void TimerReqListTimer();
    void TimerChekINetTimer();
    void TimerMenuHideTimer();
    void TimerReservationTimer();
    void TimerTarifEndSessionTimer();
    void FormResize();
    void show_help();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- Components -----------------------------------------------------------------------------------------------

    QPlainTextEdit *Memo1;       // the screen log
    QFrame *pnl_left;            // the information panel on the left
    QLabel *img_logo;
    QLabel *LabelVersion;
    QLabel *Label_logo_inf;
    QFrame *ContactPanel;
    QLabel *LabelWeb;
    QLabel *LabelTel;
    QFrame *PartnerPanel;
    QLabel *LabelPartn;
    QLabel *LabelPreBetta;
    QLabel *lblHTTPS;
    QLabel *lblDiskSpace;
    QLabel *lblNoInternet;
    QLabel *lbl_last_sync;
    QLabel *lbl_inf_download;
    QLabel *lbl_ap_wp_cap1;
    QLabel *lbl_ap_wp_cap2;
    QLabel *lbl_ap_wp1;
    QLabel *lbl_ap_wp2;
    QLabel *ImageEmpty;          // hidden blank picture
    QLabel *lbl_top_spacer;      // top spacer label
    QWidget *pnl_spacer_left;    // left spacer panel: the margin at the right edge
    QProgressBar *pb_download1;

    TBigButton *MainButton;      // "Меню"; tag 1 while the side menu is hidden
    TBigButton *btn_exit;
    TBigButton *btn_sync_mf;
    TBigButton *btn_settings;
    TBigButton *btnSupport;
    TBigButton *btnChanges;
    TBigButton *btnCoockedItems;
    TBigButton *btn_chat_main;
    QLabel *btn_chat_main_badge;

    QFrame *pnl_calc;            // the code pad
    QLabel *label2;              // its hint
    QLineEdit *edit1;            // the code field
    QList<TBigButton *> calc_keys;
    QLabel *imgEmpCode;          // help picture beside the field
    QWidget *div_interface_btn;  // the interface buttons
    QWidget *btn_interface;      // hidden template: the buttons' height and full width

    QTimer *Timer;               // synchronisation
    QTimer *tmr_pb;              // synchronisation progress
    QTimer *Timer_posua;
    QTimer *tmr_chat;
    QTimer *TimerReqList;
    QTimer *TimerChekINet;
    QTimer *TimerMenuHide;
    QTimer *TimerReservation;
    QTimer *TimerTarifEndSession;

    void build_left_panel();
    void build_side_menu();
    void build_code_pad();
    QLabel *addLabel(QWidget *parent, const char *name, const QString &text, bool visible);
    TBigButton *addMenuButton(const char *name, const QString &caption, void (TFM_MAIN::*handler)());
    QList<TBigButton *> side_menu_buttons() const;
    void place_main_button();
    // Every side-menu button first folds the menu away (also when reached by a typed word or code).
    void fold_side_menu();

    bool key_pressed(QObject *receiver, QKeyEvent *event);
    void show_code_pad(bool shown);
    void show_interface_buttons(bool shown);
    void focus_code_field();
    void run_settings_prompt();
    void toggle_screen_log();
    void end_start_up();
    void arm_after_configuration(bool loaded);
    void terminate_application();
    void stop_worker_threads();

    bool created = false;
    bool shown_once = false;
};

extern TFM_MAIN *FM_MAIN;

// The booking reminders may run (set again when a booking is saved); the tariff-end notices may run.
extern bool reservation_reminders_on;
extern bool tariff_end_notices_on;

// The clock of the main window's notices; tests replace it.
extern std::function<QDateTime()> main_window_clock;

// A small notice in the lower right corner of the owner for 5 seconds; consecutive notices stack upward.
void show_alert_window(QWidget *owner, const QString &title, const QString &text);

// Old database file names become the account's names (also run by the exit).
void migrate_database_files();

// The build's date and time, an invalid date when unknown.
QDateTime get_build_date();

// The start-up work that runs before the single-instance test: the dictionary, the floating-point
// mask and the shared start-up values, each in its own guarded step.
void run_unit_startup_work();
