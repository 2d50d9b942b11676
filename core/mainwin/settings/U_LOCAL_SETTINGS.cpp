/*
 * Assembles the settings pages into one modal dialog, loads them when it is first shown and passes
 * events between pages that need one another. show_local_settings_form() creates the dialog, runs
 * it and deletes it, so each opening starts from fresh controls. Pages that are costly or change
 * often, such as logs, key bindings and port lists, are filled when their tab is entered. An
 * application-wide event filter sends key presses to the hot-key page while that tab is open.
 */
#include "core/mainwin/settings/U_LOCAL_SETTINGS.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/mainwin/settings/AccountMaintenance.h"
#include "core/mainwin/settings/SettingsAccountPage.h"
#include "core/mainwin/settings/SettingsCameraPage.h"
#include "core/mainwin/settings/SettingsCookPage.h"
#include "core/mainwin/settings/SettingsDisplayPage.h"
#include "core/mainwin/settings/SettingsFiscalPage.h"
#include "core/mainwin/settings/SettingsGeneralPage.h"
#include "core/mainwin/settings/SettingsHotKeysPage.h"
#include "core/mainwin/settings/SettingsLogPage.h"
#include "core/mainwin/settings/SettingsPluginsPage.h"
#include "core/mainwin/settings/SettingsPosuaPage.h"
#include "core/mainwin/settings/SettingsQueries.h"
#include "core/mainwin/settings/SettingsReceiptPage.h"
#include "core/mainwin/settings/SettingsRemotePage.h"
#include "core/mainwin/settings/SettingsScalesPage.h"
#include "core/mainwin/settings/SettingsSyncPage.h"
#include "core/mainwin/settings/SettingsVideoPage.h"
#include "core/mainwin/settings/SettingsViewPage.h"
#include "core/mainwin/U_MAIN.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/KeyNames.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "platform/ComPorts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

TFM_LOCAL_SETTINGS *FM_LOCAL_SETTINGS = nullptr;

namespace {

// A tall page scrolls inside the fixed window.
QScrollArea *scrolled(QWidget *page)
{
    auto *area = new QScrollArea;
    area->setWidget(page);
    // Lets the page grow to the width of the area; otherwise it would stay at its own preferred
    // size.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

}

TFM_LOCAL_SETTINGS::TFM_LOCAL_SETTINGS(QWidget *parent) : QDialog(parent)
{
    setObjectName("FM_LOCAL_SETTINGS");
    setWindowTitle("Настройки Kumbrex - фронт офис");
    setFont(QFont("Arial"));
    setFixedSize(750, 616);

    // The pages are created before the tabs are put together because build_equipment_tab() already
    // connects a signal of tab_plugins.
    tab_general = new TSettingsGeneralPage;
    tab_sync = new TSettingsSyncPage;
    tab_receipts = new TSettingsReceiptPage;
    tab_cook = new TSettingsCookPage;
    tab_view = new TSettingsViewPage;
    tab_account = new TSettingsAccountPage;
    tab_hot_keys = new TSettingsHotKeysPage;
    tab_logs = new TSettingsLogPage;
    tab_remote = new TSettingsRemotePage;
    tab_plugins = new TSettingsPluginsPage;

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(scrolled(tab_general), "Общие настройки");
    PageControl1->addTab(tab_sync, "Синхронизация");
    PageControl1->addTab(scrolled(tab_receipts), "Чеки и Отчеты");
    PageControl1->addTab(build_equipment_tab(), "Оборудование");
    PageControl1->addTab(tab_cook, "Повар и готовка блюд");
    PageControl1->addTab(scrolled(tab_view), "Вид программы");
    PageControl1->addTab(tab_account, "Настройки аккаунта");
    PageControl1->addTab(tab_hot_keys, "Горячие клавиши");
    PageControl1->addTab(tab_logs, "Логи");
    PageControl1->addTab(tab_plugins, "Плагины");
    PageControl1->addTab(build_password_tab(), "Пароль для настроек");
    PageControl1->addTab(tab_remote, "Удаленный доступ");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(build_bottom_bar());

    // Connected after the tabs are added: the first addTab() makes that tab current and would call
    // PageControl1Change() on a half-built window.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFM_LOCAL_SETTINGS::PageControl1Change);
    // Editing a template closes this window, by the same path as the close button.
    connect(tab_receipts, &TSettingsReceiptPage::templateEdited, this, &TFM_LOCAL_SETTINGS::btn_closeClick);
    // The hot-key editor sees every key before the focused control does.
    qApp->installEventFilter(this);
}

QWidget *TFM_LOCAL_SETTINGS::build_equipment_tab()
{
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName("PageControl2");
    tab_fiscal = new TSettingsFiscalPage;
    PageControl2->addTab(scrolled(tab_fiscal), "Фискальные принтеры");
    tab_scales = new TSettingsScalesPage;
    tab_display = new TSettingsDisplayPage;
    tab_posua = new TSettingsPosuaPage;
    tab_video = new TSettingsVideoPage;
    tab_camera = new TSettingsCameraPage;
    PageControl2->addTab(scrolled(tab_scales), "Весы");
    PageControl2->addTab(tab_display, "Дисплей покупателя");
    PageControl2->addTab(tab_posua, "Управление светом (POSUA)");
    PageControl2->addTab(tab_video, "Видео контроль");
    PageControl2->addTab(tab_camera, "Камера");
    // Starts on the scales page. The change handler is connected only afterwards, so this
    // selection triggers neither a port scan nor the fiscal page's page_shown().
    PageControl2->setCurrentIndex(1);
    connect(PageControl2, &QTabWidget::currentChanged, this, &TFM_LOCAL_SETTINGS::PageControl2Change);
    connect(tab_scales, &TSettingsScalesPage::portsWanted, this, &TFM_LOCAL_SETTINGS::scan_ports);
    // The plug-in page and the fiscal page both decide how receipts are printed: ticking the print
    // driver clears the fiscal-register kind, and unticking it selects kind 0. The pages do not
    // know each other, so the window carries the choice across.
    connect(tab_plugins, &TSettingsPluginsPage::printDriverChosen, this, [this](bool ticked) {
        if (ticked)
            tab_fiscal->clear_kind();
        else
            tab_fiscal->choose_kind(0);
    });
    return PageControl2;
}

QWidget *TFM_LOCAL_SETTINGS::build_password_tab()
{
    auto *page = new QWidget;
    page->setObjectName("tab_password");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Введите новый пароль:"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName("Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->installEventFilter(this);
    layout->addWidget(Edit1);
    auto *save = new QPushButton("Сохранить");
    save->setObjectName("btn_save_pwd");
    layout->addWidget(save);
    layout->addStretch();
    connect(save, &QPushButton::clicked, this, &TFM_LOCAL_SETTINGS::btn_save_pwdClick);
    return page;
}

QWidget *TFM_LOCAL_SETTINGS::build_bottom_bar()
{
    pnl_bottom = new QWidget;
    pnl_bottom->setObjectName("pnl_bottom");
    pnl_bottom->installEventFilter(this);
    auto *bar = new QHBoxLayout(pnl_bottom);
    btn_close = new QPushButton("Закрыть");
    btn_close->setObjectName("btn_close");
    btn_close_program = new QPushButton("Закрыть программу");
    btn_close_program->setObjectName("btn_close_program");
    bar->addWidget(btn_close);
    bar->addStretch();
    bar->addWidget(btn_close_program);
    connect(btn_close, &QPushButton::clicked, this, &TFM_LOCAL_SETTINGS::btn_closeClick);
    connect(btn_close_program, &QPushButton::clicked, this, &TFM_LOCAL_SETTINGS::btn_close_programClick);
    return pnl_bottom;
}

// A dialog can receive a show event more than once, for instance after being minimised. The flag
// keeps a later one from reloading the controls over what the user has entered.
void TFM_LOCAL_SETTINGS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!loaded) {
        loaded = true;
        FormShow();
    }
}

// The order matters within a page: the scales and display pages load their devices before their
// settings, and the sync page sets up its database controls before its registry boxes. The fiscal
// choice comes after the single pages because it joins two of them.
void TFM_LOCAL_SETTINGS::FormShow()
{
    if (quality_visible == 0)
        apply_plain_display(this);
    tab_scales->load_devices();
    tab_display->load_devices();
    tab_sync->load_database_controls();
    PageControl1->setCurrentIndex(0);
    tab_general->load();
    tab_sync->load_registry_boxes();
    tab_receipts->load();
    tab_scales->load();
    tab_posua->load();
    tab_camera->load();
    tab_cook->load_registry_boxes();
    tab_view->load();
    tab_account->load();
    tab_display->load();
    tab_video->load();
    tab_cook->load_options();
    load_fiscal_choice();
    // A failure here is only reported, so the window still opens and the information memo is still
    // filled.
    try {
        load_key_names();
    } catch (const std::exception &error) {
        report_error("Ошибка загрузки названий клавиш: ", error);
    }
    fill_info_memo();
    PageControl1->setFocus();
}

// The fiscal page loads first, so that webkassa_plg can clear a kind it has just set. Loading the
// plug-ins may change the kind again through printDriverChosen, so the panel's visibility is
// decided last, from which_fr_use as it then stands: the value 2 shows it.
void TFM_LOCAL_SETTINGS::load_fiscal_choice()
{
    tab_fiscal->load();
    if (webkassa_plg)
        tab_fiscal->clear_kind();
    tab_plugins->load();
    tab_fiscal->set_atol_panel_visible(which_fr_use == 2);
}

// The memo is informative only; if its lines cannot be gathered, the error is reported and the
// other settings remain usable.
void TFM_LOCAL_SETTINGS::fill_info_memo()
{
    try {
        tab_account->show_info(settings_info_lines());
    } catch (const std::exception &error) {
        report_error("Ошибка получения информации о программе: ", error);
    }
}

void TFM_LOCAL_SETTINGS::PageControl1Change(int index)
{
    QWidget *page = PageControl1->widget(index);
    if (page == tab_logs)
        tab_logs->open_today();
    else if (page == tab_hot_keys)
        tab_hot_keys->load_bindings();
    else if (page->isAncestorOf(tab_receipts))
        tab_receipts->fill_printer_lists();
}

void TFM_LOCAL_SETTINGS::PageControl2Change(int index)
{
    QWidget *page = PageControl2->widget(index);
    if (page == tab_posua || (page == tab_video && tab_scales->old_model_ticked()))
        scan_ports();
    else if (page->isAncestorOf(tab_fiscal))
        tab_fiscal->page_shown();
}

// One scan serves both pages, so they offer the same list.
void TFM_LOCAL_SETTINGS::scan_ports()
{
    const QList<int> ports = scan_com_ports();
    tab_scales->set_ports(ports);
    tab_posua->set_ports(ports);
}

// Ends the exec() in show_local_settings_form(), which then deletes the window.
void TFM_LOCAL_SETTINGS::btn_closeClick()
{
    done(mr_cancel);
}

void TFM_LOCAL_SETTINGS::btn_close_programClick()
{
    // The program is ended only after the user agrees; any other answer leaves the settings window
    // open.
    if (show_message("Хотите закрыть программу?\n\rПри принудительном закрытии программы данные не сохранятся!",
                     "dlg", false, 0, 5))
        end_program_at_once(1);
}

// Cancelling the keyboard empties the field, so a password entered earlier is not left there to be
// saved by mistake. Nothing is stored until the save button is pressed.
void TFM_LOCAL_SETTINGS::Edit1Click()
{
    const key_board_answer typed = key_board_input(QString(), true, "Введите новый пароль", false);
    Edit1->setText(typed.cancelled ? QString() : typed.text);
}

// An empty field keeps the stored password and shows no message. The field is cleared in both
// cases, so the entry does not stay in the window.
void TFM_LOCAL_SETTINGS::btn_save_pwdClick()
{
    if (!Edit1->text().isEmpty()) {
        set_registry_value("settings_pwd", Edit1->text());
        show_message("Пароль был успешно изменен!");
    }
    Edit1->clear();
}

void TFM_LOCAL_SETTINGS::keyPressEvent(QKeyEvent *event)
{
    // Escape must not close the window behind the technician's back: only the bottom buttons do.
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

bool TFM_LOCAL_SETTINGS::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the whole application and sees events of other windows and of
    // objects that are not widgets. The widget test must come before the cast, and the ancestor
    // test limits the capture to this window, so keys typed in a separate dialog pass through.
    // take_key() decides whether the key goes any further.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && (watched == this || isAncestorOf(static_cast<QWidget *>(watched)))
        && PageControl1->currentWidget() == tab_hot_keys)
        return tab_hot_keys->take_key(static_cast<QKeyEvent *>(event));
    // A tap on the password field opens the on-screen keyboard, and the release event is consumed.
    if (watched == Edit1 && event->type() == QEvent::MouseButtonRelease) {
        Edit1Click();
        return true;
    }
    // A double click on the free part of the bottom bar shows or hides the program information.
    if (watched == pnl_bottom && event->type() == QEvent::MouseButtonDblClick) {
        tab_account->toggle_info();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void show_local_settings_form()
{
    if (refuse_during_sync())
        return;
    FM_LOCAL_SETTINGS = new TFM_LOCAL_SETTINGS;
    // Passing the window flags again keeps this a separate dialog; setParent() with the parent
    // alone would clear them and embed it in the main window.
    if (FM_MAIN)
        FM_LOCAL_SETTINGS->setParent(FM_MAIN, FM_LOCAL_SETTINGS->windowFlags());
    // Blocks until the window is closed, so the global pointer is valid for the whole run and is
    // reset straight after the deletion.
    FM_LOCAL_SETTINGS->exec();
    delete FM_LOCAL_SETTINGS;
    FM_LOCAL_SETTINGS = nullptr;
}

void register_settings_slots()
{
    // Only stores the function; no window is created until the slot is called.
    show_settings_form_slot = show_local_settings_form;
}
