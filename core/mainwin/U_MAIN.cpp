// The main window's components, their placement and the window's events; the session state of the core.
#include "core/mainwin/U_MAIN.h"

#include "core/base/ExtensionUnit.h"
#include "core/base/MainThreadWait.h"
#include "core/touch/TouchWidgets.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/mainwin/U_FM_SUPPORT_MAIN.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cfenv>

TFM_MAIN *FM_MAIN = nullptr;


namespace {

constexpr int left_panel_width = 260;
constexpr int spacer_width = 10;
constexpr int pad_size = 390;

struct pad_key
{
    const char *name;
    const char *caption;
    // Copied into the button's "tag" property, where layout_code_pad() finds the Enter key by its
    // 13.
    int tag;
};

// The code pad's keys in their rows: digits, "." (12), Enter (13), delete the last character (-1), clear (-2).
const pad_key pad_keys[] = {
    {"btn_key_7", "7", 7},       {"btn_key_8", "8", 8}, {"btn_key_9", "9", 9},     {"btn_key_4", "4", 4},
    {"btn_key_5", "5", 5},       {"btn_key_6", "6", 6}, {"btn_key_1", "1", 1},     {"btn_key_2", "2", 2},
    {"btn_key_3", "3", 3},       {"btn_key_del", "←", -1}, {"btn_key_0", "0", 0}, {"btn_key_dot", ".", 12},
    {"btn_key_clear", "C", -2},  {"btn_key_enter", "Вход", 13},
};

}

// Creates the widgets with fixed sizes or none and leaves their placement to FormResize(). The
// window itself has no layout; only the inside of the left panel is arranged by one.
TFM_MAIN::TFM_MAIN(QWidget *parent) : QWidget(parent)
{
    setObjectName("FM_MAIN");
    setWindowTitle("Kumbrex Фронт-Офис");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    resize(1024, 768);

    lbl_top_spacer = addLabel(this, "lbl_top_spacer", QString(), true);
    lbl_top_spacer->setGeometry(0, 0, 10, 10);
    pnl_spacer_left = new QWidget(this);
    pnl_spacer_left->setObjectName("pnl_spacer_left");
    pnl_spacer_left->setFixedWidth(spacer_width);

    build_left_panel();

    LabelPreBetta = addLabel(this, "LabelPreBetta", "ПреБетта сервер", false);
    lblHTTPS = addLabel(this, "lblHTTPS", "  HTTPS", false);
    lblDiskSpace = addLabel(this, "lblDiskSpace", QString(), false);
    lblNoInternet = addLabel(this, "lblNoInternet", "НЕТ СВЯЗИ С \"ОБЛАКОМ\"!", false);
    lbl_last_sync = addLabel(this, "lbl_last_sync", QString(), true);
    lbl_inf_download = addLabel(this, "lbl_inf_download", QString(), false);
    for (QLabel *label : {lblDiskSpace, lblNoInternet, lbl_inf_download})
        label->setAlignment(Qt::AlignCenter);
    lbl_last_sync->setFixedWidth(240);
    lbl_last_sync->setWordWrap(true);
    ImageEmpty = addLabel(this, "ImageEmpty", QString(), false);

    pb_download1 = new QProgressBar(this);
    pb_download1->setObjectName("pb_download1");
    pb_download1->setVisible(false);
    pb_download1->setTextVisible(false);

    build_code_pad();
    build_side_menu();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFixedHeight(149);
    Memo1->setVisible(false);
    // The log is only read: keys stay with the code field and the window.
    Memo1->setFocusPolicy(Qt::NoFocus);
    TScreenLog::instance().show_in(Memo1);

    // addTimer() sets the interval in milliseconds and the handler but does not start the timer:
    // 600000 is ten minutes, 15000 is fifteen seconds.
    Timer = addTimer("Timer", 600000, &TFM_MAIN::TimerTimer);
    tmr_pb = addTimer("tmr_pb", 1000, &TFM_MAIN::tmr_pbTimer);
    Timer_posua = addTimer("Timer_posua", 15000, &TFM_MAIN::Timer_posuaTimer);
    tmr_chat = addTimer("tmr_chat", 10000, &TFM_MAIN::tmr_chatTimer);
    TimerReqList = addTimer("TimerReqList", 120000, &TFM_MAIN::TimerReqListTimer);
    TimerChekINet = addTimer("TimerChekINet", 60000, &TFM_MAIN::TimerChekINetTimer);
    TimerMenuHide = addTimer("TimerMenuHide", 7000, &TFM_MAIN::TimerMenuHideTimer);
    TimerReservation = addTimer("TimerReservation", 600000, &TFM_MAIN::TimerReservationTimer);
    TimerTarifEndSession = addTimer("TimerTarifEndSession", 600000, &TFM_MAIN::TimerTarifEndSessionTimer);

    // The window previews every key typed while it has the keyboard, also those typed into the code field.
    qApp->installEventFilter(this);
    // A hidden window gets its resize event only when it is shown, so the first placement is made
    // here. It must come last, because FormResize() uses the widgets created above.
    FormResize();
}

// The handler is reset only by a window whose created flag is set; one that never got that far
// leaves it as it is.
TFM_MAIN::~TFM_MAIN()
{
    if (created)
        sync_timer_handler = nullptr;
}

// Builds one column from top to bottom. The stretch in its middle keeps the logo and the names at
// the top and pushes the version, contacts and partner to the bottom. PartnerPanel starts hidden
// and takes no room in the column until it is shown.
void TFM_MAIN::build_left_panel()
{
    pnl_left = new QFrame(this);
    pnl_left->setObjectName("pnl_left");
    auto *column = new QVBoxLayout(pnl_left);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);

    img_logo = addLabel(pnl_left, "img_logo", "KUMBREX", true);
    img_logo->setAlignment(Qt::AlignCenter);
    column->addWidget(img_logo);
    column->addSpacing(24);

    lbl_ap_wp_cap1 = addLabel(pnl_left, "lbl_ap_wp_cap1", "Торговая точка", false);
    lbl_ap_wp1 = addLabel(pnl_left, "lbl_ap_wp1", QString(), true);
    lbl_ap_wp_cap2 = addLabel(pnl_left, "lbl_ap_wp_cap2", "Рабочее место", false);
    lbl_ap_wp2 = addLabel(pnl_left, "lbl_ap_wp2", QString(), true);
    for (QLabel *label : {lbl_ap_wp_cap1, lbl_ap_wp1, lbl_ap_wp_cap2, lbl_ap_wp2}) {
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addStretch();

    Label_logo_inf = addLabel(pnl_left, "Label_logo_inf", QString(), true);
    LabelVersion = addLabel(pnl_left, "LabelVersion", QString(), true);
    for (QLabel *label : {Label_logo_inf, LabelVersion}) {
        label->setWordWrap(true);
        column->addWidget(label);
    }

    ContactPanel = new QFrame(pnl_left);
    ContactPanel->setObjectName("ContactPanel");
    auto *contacts = new QVBoxLayout(ContactPanel);
    contacts->setContentsMargins(0, 8, 0, 0);
    LabelWeb = addLabel(ContactPanel, "LabelWeb", support_site, true);
    LabelTel = addLabel(ContactPanel, "LabelTel", support_phone, true);
    contacts->addWidget(LabelWeb);
    contacts->addWidget(LabelTel);
    column->addWidget(ContactPanel);

    PartnerPanel = new QFrame(pnl_left);
    PartnerPanel->setObjectName("PartnerPanel");
    PartnerPanel->setVisible(false);
    auto *partner = new QVBoxLayout(PartnerPanel);
    partner->setContentsMargins(0, 8, 0, 0);
    partner->addWidget(addLabel(PartnerPanel, "lbl_partner_caption", "Ваш партнёр:", true));
    LabelPartn = addLabel(PartnerPanel, "LabelPartn", QString(), true);
    LabelPartn->setWordWrap(true);
    partner->addWidget(LabelPartn);
    column->addWidget(PartnerPanel);
}

// The menu buttons are direct children of the window, outside any layout, so they can be parked
// beyond its right edge and moved in. Three of them also start invisible, so bringing the menu in
// does not by itself show them.
void TFM_MAIN::build_side_menu()
{
    MainButton = new TBigButton("Меню", this);
    MainButton->setObjectName("MainButton");
    MainButton->setFixedSize(140, 64);
    MainButton->setProperty("tag", 1);
    connect(MainButton, &QPushButton::clicked, this, &TFM_MAIN::MainButtonClick);

    btn_exit = addMenuButton("btn_exit", "Закрыть", &TFM_MAIN::btn_exitClick);
    btn_sync_mf = addMenuButton("btn_sync_mf", "Синхронизация", &TFM_MAIN::btn_sync_mfClick);
    btn_settings = addMenuButton("btn_settings", "Настройки", &TFM_MAIN::btn_settingsClick);
    btnSupport = addMenuButton("btnSupport", "Поддержка", &TFM_MAIN::btnSupportClick);
    btnChanges = addMenuButton("btnChanges", "УРВ", &TFM_MAIN::btnChangesClick);
    btnCoockedItems = addMenuButton("btnCoockedItems", "Готовые блюда", &TFM_MAIN::btnCoockedItemsClick);
    btn_chat_main = addMenuButton("btn_chat_main", "Чат", &TFM_MAIN::btn_chat_mainClick);
    for (TBigButton *button : {btnChanges, btnCoockedItems, btn_chat_main})
        button->setVisible(false);

    btn_chat_main_badge = addLabel(btn_chat_main, "btn_chat_main_badge", QString(), false);
    btn_chat_main_badge->setAlignment(Qt::AlignCenter);
    // The badge is a child of the button and moves with it. The button is already 240 wide from
    // addMenuButton(), so the badge starts at 200 and ends 8 pixels before the right edge.
    btn_chat_main_badge->setGeometry(btn_chat_main->width() - 40, 6, 32, 32);
}

// Builds the pad from the top down: label2 gets its height of 44 first, since edit1 is placed
// right under it, and the keys follow below. imgEmpCode belongs to the window, not to the pad,
// because it stands to the pad's right, outside its area.
void TFM_MAIN::build_code_pad()
{
    pnl_calc = new QFrame(this);
    pnl_calc->setObjectName("pnl_calc");
    pnl_calc->setFixedSize(pad_size, pad_size);

    label2 = new QLabel(pnl_calc);
    label2->setObjectName("label2");
    label2->setTextFormat(Qt::RichText);
    label2->setText("<p align=center>Для входа проведите картой или введите пароль</p>");
    label2->setWordWrap(true);
    label2->setGeometry(0, 0, pad_size, 44);

    edit1 = new QLineEdit(pnl_calc);
    edit1->setObjectName("edit1");
    edit1->setEchoMode(QLineEdit::Password);
    edit1->setAlignment(Qt::AlignCenter);
    edit1->setGeometry(2, label2->height(), pad_size - 4, 52);

    for (const pad_key &key : pad_keys) {
        auto *button = new TBigButton(key.caption, pnl_calc);
        button->setObjectName(key.name);
        button->setFlat(true);
        button->setProperty("tag", key.tag);
        connect(button, &QPushButton::clicked, this, &TFM_MAIN::calc_keyClick);
        // calc_keys keeps the order of pad_keys, and layout_code_pad() works out each key's row
        // and column from that order alone. Moving an entry in the table moves the key on the
        // screen.
        calc_keys.append(button);
    }

    imgEmpCode = addLabel(this, "imgEmpCode", "?", true);
    imgEmpCode->setAlignment(Qt::AlignCenter);
    imgEmpCode->setFixedSize(52, 52);
    imgEmpCode->setCursor(Qt::PointingHandCursor);

    div_interface_btn = new QWidget(this);
    div_interface_btn->setObjectName("div_interface_btn");
    div_interface_btn->setVisible(false);
    btn_interface = new QWidget(this);
    btn_interface->setObjectName("btn_interface");
    btn_interface->setFixedSize(640, 120);
    btn_interface->setVisible(false);
    layout_code_pad();
}

// Plain text keeps names and messages put into these labels later from being read as markup.
// label2 is created without this helper because its text is rich.
QLabel *TFM_MAIN::addLabel(QWidget *parent, const char *name, const QString &text, bool visible)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setVisible(visible);
    return label;
}

// The handler is any TFM_MAIN method without arguments, kept as a member pointer by the lambda.
// Timers should be made here: one connected directly would lose the guard against ticking inside a
// wait.
QTimer *TFM_MAIN::addTimer(const char *name, int interval, void (TFM_MAIN::*handler)())
{
    auto *timer = new QTimer(this);
    timer->setObjectName(name);
    timer->setInterval(interval);
    // A tick inside a main-thread HTTP wait runs after it, never inside it.
    connect(timer, &QTimer::timeout, this,
            [this, timer, handler] { run_outside_main_wait(timer, [this, handler] { (this->*handler)(); }); });
    return timer;
}

TBigButton *TFM_MAIN::addMenuButton(const char *name, const QString &caption, void (TFM_MAIN::*handler)())
{
    auto *button = new TBigButton(caption, this);
    button->setObjectName(name);
    button->setFixedSize(240, 64);
    // The parking place, 450 pixels past the right edge: x is 1474 in a window 1024 wide.
    button->move(width() + 450, 0);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// FormResize() parks the buttons through this list, so a new menu button has to be added here as
// well, or it stays at its old position when the window grows.
QList<TBigButton *> TFM_MAIN::side_menu_buttons() const
{
    return {btn_exit, btn_sync_mf, btn_settings, btnSupport, btnChanges, btnCoockedItems, btn_chat_main};
}

// Lays the keys out three to a row. With a pad of 390 a key is 390 / 3 - 2 = 128 wide and (390 -
// 44 - 52 - 5) / 5 = 57 high, and the first row starts at 97. The fifth row then ends at 386,
// inside the pad.
void TFM_MAIN::layout_code_pad()
{
    const int key_width = pnl_calc->width() / 3 - 2;
    const int key_height = (pnl_calc->height() - label2->height() - edit1->height() - 5) / 5;
    const int first_top = edit1->y() + edit1->height() + 1;
    for (int i = 0; i < calc_keys.size(); ++i) {
        const int row = i / 3;
        const int column = i % 3;
        const bool enter = calc_keys[i]->property("tag").toInt() == 13;
        // Enter is the 14th key, index 13, so it falls in row 4, column 1 and also fills the empty
        // column 2: from 131 with a width of 257 it ends at 388, level with the keys above.
        calc_keys[i]->setFixedSize(enter ? 2 * key_width + 1 : key_width, key_height);
        calc_keys[i]->move(2 + column * (key_width + 1), first_top + row * (key_height + 1));
    }
}

void TFM_MAIN::place_main_button()
{
    MainButton->move(width() - MainButton->width() - pnl_spacer_left->width(),
                     lbl_top_spacer->height());
}

// Places everything from the current window size and can be called at any time after construction.
// The order matters: imgEmpCode and lblNoInternet are placed from the pad's new position, and
// lblDiskSpace from that of lblNoInternet.
void TFM_MAIN::FormResize()
{
    pnl_left->setGeometry(0, 0, left_panel_width, height());
    pnl_spacer_left->setGeometry(width() - spacer_width, 0, spacer_width, height());
    place_main_button();
    // Parked buttons must follow the right edge, or a wider window would uncover them. With the
    // menu open they are left where they are.
    if (!side_menu_shown())
        for (TBigButton *button : side_menu_buttons())
            button->move(width() + 450, button->y());

    div_interface_btn->move(width() / 2 - div_interface_btn->width() / 2, 80);
    pnl_calc->move(width() / 2 - pnl_calc->width() / 2, height() / 2 - pnl_calc->height() / 2);
    layout_code_pad();
    imgEmpCode->move(pnl_calc->x() + pnl_calc->width() + 8, pnl_calc->y() + edit1->y());

    lbl_last_sync->adjustSize();
    lblHTTPS->adjustSize();
    // A window 1024 wide gives 774. One narrower than 250 would give a negative position, so the
    // left panel's width is used instead.
    const int last_sync_left = width() - 250 < 0 ? pnl_left->width() : width() - 250;
    lbl_last_sync->move(last_sync_left, height() - 2 * lbl_last_sync->height() - lblHTTPS->height() - 36);
    lblHTTPS->move(last_sync_left, lbl_last_sync->y() + 36);

    // The width is fixed before adjustSize(), which then only fits the height to the text. At 1024
    // it is 1024 - 520 = 504, and it never drops below 200.
    for (QLabel *label : {lblNoInternet, lblDiskSpace})
        label->setFixedWidth(qMax(200, width() - 2 * left_panel_width));
    lblNoInternet->adjustSize();
    lblDiskSpace->adjustSize();
    lblNoInternet->move(width() / 2 - lblNoInternet->width() / 2, pnl_calc->y() - lblNoInternet->height() - 5);
    lblDiskSpace->move(width() / 2 - lblDiskSpace->width() / 2, lblNoInternet->y() - lblDiskSpace->height() - 5);

    LabelPreBetta->adjustSize();
    LabelPreBetta->move(width() / 2 - LabelPreBetta->width() / 2, lbl_top_spacer->height());
    pb_download1->setGeometry(left_panel_width + 20, height() - 40, 400, 24);
    lbl_inf_download->setGeometry(left_panel_width + 20, height() - 72, 400, 28);
    Memo1->setGeometry(left_panel_width, height() - Memo1->height(), width() - left_panel_width, Memo1->height());
    // The log covers the bottom 149 pixels, where the progress bar and its text also lie, so it
    // has to be on top of them.
    Memo1->raise();
}

// FormShow() runs once, however often the window is hidden and shown again. A show before created
// is set returns without using up that one run. Any result other than ready ends the start-up.
void TFM_MAIN::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!created || shown_once)
        return;
    shown_once = true;
    if (FormShow() != startup_result::ready)
        end_start_up();
}

void TFM_MAIN::changeEvent(QEvent *event)
{
    // The event comes both when the window gains and when it loses activation; isActiveWindow()
    // lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && created)
        FormActivate();
    QWidget::changeEvent(event);
}

void TFM_MAIN::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TFM_MAIN::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    FormClick();
}

// A first request to close is refused and handed to the same exit as the "Закрыть" button. Only
// when exit_done is set does a close go through.
void TFM_MAIN::closeEvent(QCloseEvent *event)
{
    // Closing the window is the exit: the sessions end, the database files are put in order.
    if (exit_done) {
        event->accept();
        return;
    }
    event->ignore();
    btn_exitClick();
}

// Installed on the application, so it sees the events of other windows too, and each case has to
// check whose event it is.
bool TFM_MAIN::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys typed into dialogs pass untouched. The result of key_pressed() decides whether a
        // key of this window still reaches its widget.
        if (widget && widget->window() == this)
            return key_pressed(watched, static_cast<QKeyEvent *>(event));
        break;
    }
    case QEvent::MouseButtonPress:
        // These are an edit, a label and a plain widget, which have no clicked signal, so their
        // presses are picked up here. The press is not consumed and the widget still handles it,
        // so edit1 places its cursor as usual.
        if (watched == edit1)
            edit1Click();
        else if (watched == imgEmpCode)
            imgEmpCodeClick();
        else if (watched == div_interface_btn)
            div_interface_btnClick();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == img_logo) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Help opens only with Alt held while the right button is released over the logo.
            if (mouse->button() == Qt::RightButton && (mouse->modifiers() & Qt::AltModifier))
                show_help();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Fills the globals that the rest of the program reads. The application object must exist by then,
// because applicationFilePath() gives an empty path without it.
void run_unit_startup_work()
{
    program_dir = resolve_program_dir();
    dictionary_loaded = load_caption_dictionary();
    // Division by zero gives an infinity and an invalid operation a NaN, never a trap.
    fedisableexcept(FE_ALL_EXCEPT);
    version_string = get_file_version(QCoreApplication::applicationFilePath());
    // KUMBREX_BUILD_DATE has to be a string literal set at compile time; QStringLiteral cannot
    // take a run-time value.
    build_date_text = QStringLiteral(KUMBREX_BUILD_DATE);
    empty_picture_stream = new QBuffer();
    // TFM_LOGO::showEvent() tests this value, and 0 gives the splash the plain display.
    quality_visible = registry_int("quality_visible", 0);
    sync_iteration = registry_int("sync_iteration", 0);
    sales_quantity_size = registry_int("sales_quantity_size", 18);
}
