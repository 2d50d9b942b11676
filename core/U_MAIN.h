#pragma once

#include <QBuffer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <QWidget>

// The main window. The components that the core writes before the window's own behaviour exists
// carry the names the rest of the system uses.
class TFM_MAIN : public QWidget
{
    Q_OBJECT
public:
    explicit TFM_MAIN(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;       // the screen log
    QLabel *LabelVersion;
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
    QProgressBar *pb_download1;
    QTimer *Timer;               // synchronisation
    QTimer *tmr_pb;              // synchronisation progress
    QTimer *tmr_chat;
    QTimer *TimerChekINet;

private:
    QLabel *addLabel(const char *name, const QString &text, bool visible);
    QTimer *addTimer(const char *name, int interval);
};

extern TFM_MAIN *FM_MAIN;

// Session state of the core, held for the whole run.
extern int current_emp_id;
extern QString current_emp_name;
extern int current_interface;
extern QString base_type;            // "mysql" or "sqlite"
extern QString program_dir;          // folder of the program file, without a trailing separator
extern QString version_string;
extern QString version_label;
extern QString build_date_text;
extern QBuffer *empty_picture_stream;
extern int quality_visible;
extern int sales_quantity_size;
extern QString sqlite_file_name;
extern bool abnormal_last_exit;
extern QString cloud_host_prefix;
extern QString cloud_region_suffix;
extern bool use_https;
extern bool pre_beta;
extern int off_sync;
extern bool request_list_message;

// The folder of the program file; KUMBREX_PROGRAM_DIR overrides it (tests, scripts/run).
QString resolve_program_dir();

// A registry setting read as a whole number; the fallback when it is missing or not a number.
int registry_int(const QString &name, int fallback);

// The start-up work that runs before the single-instance test: the dictionary, the floating-point
// mask and the shared start-up values, each in its own guarded step.
void run_unit_startup_work();
