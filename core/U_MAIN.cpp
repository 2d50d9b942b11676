/*
 * Builds the main window's labels, progress bar, log view and timers, and holds the session values
 * shared across the program. The window's constructor creates its labels and timers through
 * addLabel and addTimer, which give them an object name and the window as parent. The timers get
 * their intervals here but are not started. Separately, run_unit_startup_work fills some of the
 * session values from the environment, build constants and registry settings.
 */
#include "core/U_MAIN.h"

#include "core/U_DM_HTTP.h"
#include "core/U_DM_SYNC.h"
#include "core/U_MULTILANG.h"
#include "core/kumbrexLogs.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <cfenv>

TFM_MAIN *FM_MAIN = nullptr;

int current_emp_id = 0;
QString current_emp_name;
int current_interface = 0;
QString base_type;
QString program_dir;
QString version_string;
QString version_label;
QString build_date_text;
QBuffer *empty_picture_stream = nullptr;
int quality_visible = 0;
// The same 18 is the fallback in run_unit_startup_work, so the two have to change together.
int sales_quantity_size = 18;
QString sqlite_file_name;
bool abnormal_last_exit = false;
QString cloud_host_prefix = QStringLiteral("http://cloud.kumbrex.");
QString cloud_region_suffix;
bool use_https = false;
bool pre_beta = false;
int off_sync = 0;
bool request_list_message = false;

QString resolve_program_dir()
{
    const QString overridden = qEnvironmentVariable("KUMBREX_PROGRAM_DIR");
    // A variable set to empty text counts as unset. The other branch needs the QCoreApplication to
    // exist already.
    return overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
}

TFM_MAIN::TFM_MAIN(QWidget *parent) : QWidget(parent)
{
    setObjectName("FM_MAIN");
    setWindowTitle("Kumbrex Фронт-Офис");
    // Must come before the first addLabel, which adds to layout() and would find a null pointer
    // without it.
    auto *layout = new QVBoxLayout(this);

    // The order of these calls is the order from top to bottom; a hidden label takes no room until
    // it is shown.
    LabelVersion = addLabel("LabelVersion", QString(), true);
    LabelPartn = addLabel("LabelPartn", QString(), true);
    LabelPreBetta = addLabel("LabelPreBetta", "ПреБетта сервер", false);
    lblHTTPS = addLabel("lblHTTPS", "  HTTPS", false);
    lblDiskSpace = addLabel("lblDiskSpace", QString(), false);
    lblNoInternet = addLabel("lblNoInternet", "НЕТ СВЯЗИ С \"ОБЛАКОМ\"!", false);
    lbl_last_sync = addLabel("lbl_last_sync", QString(), true);
    lbl_inf_download = addLabel("lbl_inf_download", QString(), false);
    lbl_ap_wp_cap1 = addLabel("lbl_ap_wp_cap1", "Торговая точка", false);
    lbl_ap_wp1 = addLabel("lbl_ap_wp1", QString(), true);
    lbl_ap_wp_cap2 = addLabel("lbl_ap_wp_cap2", "Рабочее место", false);
    lbl_ap_wp2 = addLabel("lbl_ap_wp2", QString(), true);

    pb_download1 = new QProgressBar(this);
    pb_download1->setObjectName("pb_download1");
    pb_download1->setVisible(false);
    layout->addWidget(pb_download1);

    // The stretch takes the spare height and so keeps the log view at the bottom edge.
    layout->addStretch();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFixedHeight(149);
    Memo1->setVisible(false);
    layout->addWidget(Memo1);
    TScreenLog::instance().show_in(Memo1);

    // Intervals are in milliseconds: 600000 is ten minutes, 60000 one minute.
    Timer = addTimer("Timer", 600000);
    tmr_pb = addTimer("tmr_pb", 1000);
    tmr_chat = addTimer("tmr_chat", 10000);
    TimerChekINet = addTimer("TimerChekINet", 60000);
}

QLabel *TFM_MAIN::addLabel(const char *name, const QString &text, bool visible)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    // Without this a text holding tags could be taken for rich text and lose characters on the
    // screen.
    label->setTextFormat(Qt::PlainText);
    label->setVisible(visible);
    layout()->addWidget(label);
    return label;
}

QTimer *TFM_MAIN::addTimer(const char *name, int interval)
{
    auto *timer = new QTimer(this);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
}

int registry_int(const QString &name, int fallback)
{
    bool ok = false;
    // The empty default makes a missing setting fail the conversion. " 12 " gives 12, while "12a"
    // gives the fallback.
    const int value = get_registry_value(name, QString()).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void run_unit_startup_work()
{
    // Resolved first, so that the steps below already find the folder filled in.
    program_dir = resolve_program_dir();
    dictionary_loaded = load_caption_dictionary();
    // Division by zero gives an infinity and an invalid operation a NaN, never a trap.
    fedisableexcept(FE_ALL_EXCEPT);
    version_string = QStringLiteral(KUMBREX_VERSION);
    build_date_text = QStringLiteral(KUMBREX_BUILD_DATE);
    empty_picture_stream = new QBuffer();
    quality_visible = registry_int("quality_visible", 0);
    sync_iteration = registry_int("sync_iteration", 0);
    sales_quantity_size = registry_int("sales_quantity_size", 18);
}
